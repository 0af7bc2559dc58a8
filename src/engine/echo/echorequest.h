#pragma once

#include "core/ipaddress.h"
#include "platform/icmp/icmpecho.h"

#include <QByteArray>

#include <chrono>
#include <cstdint>

// How long every tool waits for the answer to an echo request.
inline constexpr std::chrono::milliseconds echoTimeout{2700};

// One echo request: where it goes, how far, what it carries and how long
// its answer may take.
struct EchoRequest
{
    IpAddress address;
    std::uint8_t ttl = 255;
    // At most IcmpEcho::MaxDataSize bytes; longer data comes back as
    // EchoStatus::PacketTooBig.
    QByteArray data;
    std::chrono::milliseconds timeout = echoTimeout;
};
