#pragma once

#include "cli/command.h"

// halvix listen PORT [--udp] [--count N] [--timeout S]
Command listenCommand();
