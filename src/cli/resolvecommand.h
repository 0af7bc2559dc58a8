#pragma once

#include "cli/command.h"

// halvix resolve NAME|ADDRESS
Command resolveCommand();
