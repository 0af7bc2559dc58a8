#pragma once

#include "platform/icmp/icmpstatus.h"

#include <QString>

// The status of an echo request as a JSON field holds it: a fixed word
// ("success", "timed-out", "destination-host-unreachable"...).
QString statusName(EchoStatus status);
