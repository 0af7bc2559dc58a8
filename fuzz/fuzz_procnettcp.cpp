// Feeds arbitrary text as /proc/net/tcp or /proc/net/tcp6. Lines that are
// not entries are skipped; none may be read outside the text, crash or hang,
// and a row's two addresses are of one family.
#include "platform/tcptable/tcptableparsers.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<TcpTableRow> rows = tcpTableFromProcNet(text);
    // A row comes from a line, and a line holds at least its two addresses.
    if (rows.size() > qsizetype(size) / 27 + 1)
        std::abort();
    for (const TcpTableRow& row : rows) {
        if (row.state > 12 || row.localAddress.family() != row.remoteAddress.family())
            std::abort();
    }
    sortTcpTable(rows);
    return 0;
}
