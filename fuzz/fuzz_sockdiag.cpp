// Feeds arbitrary bytes as the datagrams of a sock_diag dump of the TCP
// table, IPv4 or IPv6 records. Every input must end in a result (more to
// come, done, or an error), never in a read outside the bytes, a crash or a
// hang; a row's two addresses are of one family.
#include "platform/tcptable/tcptableparsers.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView messages(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<TcpTableRow> rows;
    const int outcome = tcpTableFromSockDiag(messages, rows);
    if (outcome < -1 || outcome > 1)
        std::abort();
    for (const TcpTableRow& row : rows) {
        if (row.state > 12 || row.localAddress.family() != row.remoteAddress.family())
            std::abort();
    }
    sortTcpTable(rows);
    return 0;
}
