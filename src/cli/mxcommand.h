#pragma once

#include "cli/command.h"

// halvix mx DOMAIN [--server ADDRESS]
Command mxCommand();
