#pragma once

#include "cli/command.h"

// halvix scan HOST [-p PORTS] [--max-in-flight N]
Command scanCommand();
