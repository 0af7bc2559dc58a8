#pragma once

#include "cli/command.h"

// halvix stats
Command statsCommand();
