// Feeds arbitrary text as resolv.conf: only numeric addresses of
// nameserver lines come out.
#include "platform/nameservers/resolvconf.h"

#include <QHostAddress>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& server : resolvConfNameServers(text)) {
        if (QHostAddress(server).isNull())
            std::abort();
    }
    return 0;
}
