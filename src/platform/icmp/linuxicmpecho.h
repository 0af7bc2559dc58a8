#pragma once

#include "platform/icmp/icmpecho.h"

// Echo requests through a socket of its own per request, so that a late
// answer to an earlier request or an ICMP error left pending on a socket
// never reaches the next one.
//
// A ping socket (SOCK_DGRAM, IPPROTO_ICMP) is tried first: the kernel allows
// it to the groups in net.ipv4.ping_group_range, root included only if
// listed. Without it a raw ICMP socket is used (root or CAP_NET_RAW).
class LinuxIcmpEcho : public IcmpEcho
{
public:
    LinuxIcmpEcho();

    void ensureAccess() override;
    QCoro::Task<std::optional<EchoReply>> sendEcho(Ipv4Address address, QByteArray data, std::uint8_t ttl,
                                                   std::chrono::milliseconds timeout, QObject* owner) override;

private:
    enum class Kind { Unknown, Ping, Raw };

    // A new socket of the kind that works here; throws RuntimeError when no
    // kind does.
    int openSocket();

    Kind mKind = Kind::Unknown;
    // A raw socket sees every ICMP packet of the host: the identifier tells
    // ours apart. A ping socket sets the identifier itself.
    std::uint16_t mIdentifier;
    std::uint16_t mSequence = 0;
};
