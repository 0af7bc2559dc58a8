// Feeds arbitrary text as a DHCP client's lease file. Byte 0 picks the
// reader (even: systemd-networkd's or NetworkManager's KEY=value file,
// odd: dhclient's); the rest is the file.
#include "platform/networkconfig/dhcplease.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray text(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    // The file's last write: now, give or take.
    constexpr qint64 modified = 1797400000;
    if (data[0] & 1) {
        dhclientLease(text, QStringLiteral("eth0"));
    } else if (const std::optional<DhcpLease> lease = networkdLease(text, modified)) {
        if (lease->obtained != modified || (lease->expires != 0 && lease->expires < modified))
            std::abort();
    }
    return 0;
}
