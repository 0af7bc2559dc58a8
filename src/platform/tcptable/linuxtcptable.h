#pragma once

#include "platform/tcptable/tcptable.h"

// Reads the table of the network namespace the process is in.
class LinuxTcpTable : public TcpTable
{
public:
    enum class Source {
        // A NETLINK_SOCK_DIAG dump of both families, binary records.
        SockDiag,
        // The text of /proc/net/tcp and /proc/net/tcp6.
        ProcNetTcp,
        // A SOCK_DIAG_BY_FAMILY dump for each family: what SockDiag falls
        // back to on a kernel without the request that dumps both at once.
        SockDiagPerFamily,
    };
    explicit LinuxTcpTable(Source source = Source::SockDiag);
    std::optional<QList<TcpTableRow>> tcpTable() const override;

private:
    Source mSource;
};
