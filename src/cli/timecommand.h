#pragma once

#include "cli/command.h"

// halvix time SERVER [--set]
Command timeCommand();
