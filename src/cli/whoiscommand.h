#pragma once

#include "cli/command.h"

// halvix whois DOMAIN [--server S]
Command whoisCommand();
