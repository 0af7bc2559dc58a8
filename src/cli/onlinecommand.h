#pragma once

#include "cli/command.h"

// halvix online FILE|HOST...
Command onlineCommand();
