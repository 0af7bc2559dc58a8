// Feeds arbitrary bytes as the online checker's host list. A load and a
// save give back every line byte for byte, with CR LF ends; a second round
// changes nothing; each line shows as text without a line end in it.
#include "icmp/hostlist.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> lines = HostList::parse(bytes);
    const QByteArray saved = HostList::format(lines);
    QByteArray expected = bytes;
    expected.replace("\r\n", "\n").replace('\r', '\n');
    QByteArray kept;
    for (const QByteArray& line : expected.split('\n')) {
        if (!line.isEmpty())
            kept += line + "\r\n";
    }
    if (saved != kept || HostList::parse(saved) != lines)
        std::abort();
    for (const QByteArray& line : lines) {
        const QString text = HostList::text(line);
        if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0)))
            std::abort();
    }
    return 0;
}
