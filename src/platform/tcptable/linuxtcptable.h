#pragma once

#include "platform/tcptable/tcptable.h"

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
