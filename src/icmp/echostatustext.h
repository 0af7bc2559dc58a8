#pragma once

#include "platform/icmp/icmpstatus.h"

#include <QString>

// The two sets of status texts: the ping and trace windows show the long
// one, the online checker and the address scanner the short one.
enum class EchoStatusTexts { Long, Short };

// The text a window shows for an echo status; empty for a status that has
// none (TTL expired in transit: the trace shows the router instead).
QString echoStatusText(EchoStatus status, EchoStatusTexts texts);
