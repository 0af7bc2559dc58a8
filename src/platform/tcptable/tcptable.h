#pragma once

#include "core/ipaddress.h"

#include <QList>

#include <compare>
#include <optional>

// One entry of the TCP connection table; both addresses of an entry are of
// one family (an IPv6 socket that talks to an IPv4 peer holds IPv4-mapped
// addresses, ::ffff:a.b.c.d, and stays an IPv6 entry). The state is the MIB-II
// tcpConnState number: 1 closed, 2 listen, 3 SYN sent, 4 SYN received,
// 5 established, 6 FIN wait 1, 7 FIN wait 2, 8 close wait, 9 closing,
// 10 last ACK, 11 time wait, 12 delete TCB.
struct TcpTableRow
{
    quint32 state = 0;
    IpAddress localAddress;
    quint16 localPort = 0;
    IpAddress remoteAddress;
    quint16 remotePort = 0;

    friend bool operator==(const TcpTableRow&, const TcpTableRow&) = default;
};

// The order of addresses in the table: IPv4 before IPv6, each family by
// value. IPv4 pairs compare as the numbers they always did, without the
// IPv6 half of the value.
inline std::strong_ordering tcpTableAddressOrder(const IpAddress& a, const IpAddress& b)
{
    if (a.isIpv4() && b.isIpv4())
        return a.toIpv4() <=> b.toIpv4();
    return a <=> b;
}

// The TCP sockets of the system: the IPv4 ones, then the IPv6 ones, each
// family sorted by local address, local port, remote address and remote port
// (by value).
class TcpTable
{
public:
    virtual ~TcpTable() = default;
    // Nothing when the table cannot be read.
    virtual std::optional<QList<TcpTableRow>> tcpTable() const = 0;
};
