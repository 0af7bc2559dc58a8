// Feeds arbitrary packets to the walk over what an ICMP socket receives:
// a raw socket's packet (IP header first) and a ping socket's ICMP message,
// and the same bytes as an ICMPv6 message of a raw or ping ICMPv6 socket.
// Any host on the network can send these. Bytes 0-3 are the identifier and
// sequence of our request; the rest is the packet.
#include "platform/icmp/icmpreply.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const auto identifier = std::uint16_t(data[0] << 8 | data[1]);
    const auto sequence = std::uint16_t(data[2] << 8 | data[3]);
    const QByteArrayView packet(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));
    if (const std::optional<EchoReply> reply = rawSocketReply(packet, identifier, sequence)) {
        // An answer carries at least an IP and an ICMP header.
        if (reply->dataSize + 28 > qsizetype(packet.size()))
            std::abort();
        if (reply->status != EchoStatus::Success && reply->dataSize != 0)
            std::abort();
    }
    isPingSocketReply(packet, sequence);
    const IpAddress from = IpAddress::fromIpv6(IpAddress::Ipv6Bytes{0xfd, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    if (const std::optional<EchoReply> reply = raw6SocketReply(packet, from, 64, identifier, sequence)) {
        // An answer carries at least an ICMPv6 header.
        if (reply->dataSize + 8 > qsizetype(packet.size()) || reply->address != from || reply->ttl != 64)
            std::abort();
        if (reply->status != EchoStatus::Success && reply->dataSize != 0)
            std::abort();
    }
    isPing6SocketReply(packet, sequence);
    return 0;
}
