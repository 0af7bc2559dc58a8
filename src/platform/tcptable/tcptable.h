#pragma once

#include "core/ipv4address.h"

#include <QList>

#include <optional>

// One entry of the IPv4 TCP connection table. The state is the MIB-II
// tcpConnState number: 1 closed, 2 listen, 3 SYN sent, 4 SYN received,
// 5 established, 6 FIN wait 1, 7 FIN wait 2, 8 close wait, 9 closing,
// 10 last ACK, 11 time wait, 12 delete TCB.
struct TcpTableRow
{
    quint32 state = 0;
    Ipv4Address localAddress;
    quint16 localPort = 0;
    Ipv4Address remoteAddress;
    quint16 remotePort = 0;

    friend bool operator==(const TcpTableRow&, const TcpTableRow&) = default;
};

// The IPv4 TCP sockets of the system, sorted by local address, local port,
// remote address and remote port (by value).
class TcpTable
{
public:
    virtual ~TcpTable() = default;
    // Nothing when the table cannot be read.
    virtual std::optional<QList<TcpTableRow>> tcpTable() const = 0;
};
