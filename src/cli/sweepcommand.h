#pragma once

#include "cli/command.h"

// halvix sweep A.B.C.X-Y|CIDR [--names]
Command sweepCommand();
