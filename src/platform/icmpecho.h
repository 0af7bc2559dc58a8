#pragma once

#include "core/ipv4address.h"

#include <QByteArray>
#include <QCoroTask>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

// What came back for one echo request: the echo reply itself, or the ICMP
// error a router or the target sent instead.
struct EchoReply
{
    // The host that answered (the offender for an error).
    Ipv4Address address;
    // 0 for an echo reply; 11002-11050 for an ICMP error or a local failure
    // (see icmpStatus()).
    std::uint32_t status = 0;
    std::uint32_t roundTripTime = 0; // milliseconds
    std::uint16_t dataSize = 0;      // echoed data bytes
    std::uint8_t ttl = 0;            // of the packet that carried the answer
};

// Sends ICMP echo requests, one at a time per caller, and awaits the answer.
class IcmpEcho
{
public:
    // 65535 less the IP and ICMP headers.
    static constexpr int MaxDataSize = 65507;

    virtual ~IcmpEcho() = default;

    // Throws RuntimeError when this process may not send echo requests; its
    // text names the fix.
    virtual void ensureAccess() = 0;

    // Sends one request with the data (at most MaxDataSize bytes) and the
    // time to live, and waits without blocking for its answer. Nothing when
    // no answer came in time.
    virtual QCoro::Task<std::optional<EchoReply>> sendEcho(Ipv4Address address, QByteArray data,
                                                           std::uint8_t ttl, std::chrono::milliseconds timeout) = 0;
};
