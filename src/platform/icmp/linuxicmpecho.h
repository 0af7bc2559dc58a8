#pragma once

#include "platform/icmp/helpericmpecho.h"
#include "platform/icmp/icmpecho.h"

// Echo requests through a socket of its own per request, so that a late
// answer to an earlier request or an ICMP error left pending on a socket
// never reaches the next one.
//
// A ping socket (SOCK_DGRAM, IPPROTO_ICMP) is tried first: the kernel allows
// it to the groups in net.ipv4.ping_group_range, root included only if
// listed. Without it a raw ICMP socket is used (root or CAP_NET_RAW). Without
// that, the probe helper sends the requests (HelperIcmpEcho): the one file
// the package gives CAP_NET_RAW, so that this program runs without it.
// IPv6 goes the same way on its own: an ICMPv6 ping socket (the same
// sysctl), a raw ICMPv6 socket, the helper.
class LinuxIcmpEcho : public IcmpEcho
{
public:
    // The helper at helperPath; by default the one beside this program (a
    // build tree), else the one in its libexec folder (an installed tree).
    explicit LinuxIcmpEcho(const QString& helperPath = defaultHelperPath());

    // Where the probe helper is looked for: never along PATH, and no
    // variable moves it. The installed place when there is none.
    static QString defaultHelperPath();

    void ensureAccess() override;
    QCoro::Task<std::optional<EchoReply>> sendEcho(IpAddress address, QByteArray data, std::uint8_t ttl,
                                                   std::chrono::milliseconds timeout, QObject* owner) override;

private:
    enum class Kind { Unknown, Ping, Raw, Helper };

    // A new socket of the family, of the kind that works here, or -1 when
    // the helper is the way, or -2 when the kernel has no IPv6; throws
    // RuntimeError when no way works.
    int openSocket(IpAddress::Family family = IpAddress::Family::Ipv4);

    Kind mKind = Kind::Unknown;
    Kind mKind6 = Kind::Unknown;
    HelperIcmpEcho mHelper;
    // A raw socket sees every ICMP packet of the host: the identifier tells
    // ours apart. A ping socket sets the identifier itself.
    std::uint16_t mIdentifier;
    std::uint16_t mSequence = 0;
};
