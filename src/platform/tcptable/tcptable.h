#pragma once

#include "core/ipv4address.h"

#include <QByteArray>
#include <QByteArrayView>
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

// Reads the table of the network namespace the process is in.
class LinuxTcpTable : public TcpTable
{
public:
    enum class Source {
        // One NETLINK_SOCK_DIAG dump, binary records.
        SockDiag,
        // The text of /proc/net/tcp.
        ProcNetTcp,
    };
    explicit LinuxTcpTable(Source source = Source::SockDiag);
    std::optional<QList<TcpTableRow>> tcpTable() const override;

private:
    Source mSource;
};

// The MIB state number of a kernel TCP state (TCP_ESTABLISHED ...
// TCP_NEW_SYN_RECV); 0 for a number the kernel does not use.
quint32 mibTcpState(int linuxState);

// Orders rows as the table is delivered: local address, local port, remote
// address, remote port, by value.
void sortTcpTable(QList<TcpTableRow>& rows);

// The rows of /proc/net/tcp text, in file order; lines that are not entries
// (the heading, anything malformed) are skipped.
QList<TcpTableRow> tcpTableFromProcNet(QByteArrayView text);

// Appends the sockets of a buffer of sock_diag netlink messages (inet_diag_msg
// records) to rows. Returns 1 when the dump ended (NLMSG_DONE), 0 when more
// is to come, -1 on an error message or a malformed buffer.
int tcpTableFromSockDiag(QByteArrayView messages, QList<TcpTableRow>& rows);
