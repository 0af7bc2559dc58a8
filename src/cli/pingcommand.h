#pragma once

#include "cli/command.h"

// halvix ping HOST [-c COUNT] [-s SIZE] [-t TTL] [-W SECONDS]
Command pingCommand();
