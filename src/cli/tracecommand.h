#pragma once

#include "cli/command.h"

// halvix trace HOST [--max-hops N] [--repeat N]
Command traceCommand();
