#include "platform/icmp/icmpreply.h"

#include "platform/icmp/icmpstatus.h"

#include <netinet/in.h>
#include <netinet/ip_icmp.h>

#include <cstring>

namespace {

constexpr std::size_t IcmpHeaderSize = 8;
constexpr std::size_t MinimumIpHeaderSize = 20;

std::uint16_t readUint16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] << 8 | p[1]);
}

// Checks that an ICMP header quoted or echoed back is our echo request's.
bool isOurs(const std::uint8_t* icmp, std::size_t size, int type, std::uint16_t identifier,
            std::uint16_t sequence, bool checkIdentifier)
{
    if (size < IcmpHeaderSize || icmp[0] != type)
        return false;
    if (checkIdentifier && readUint16(icmp + 4) != identifier)
        return false;
    return readUint16(icmp + 6) == sequence;
}

} // namespace

bool isPingSocketReply(QByteArrayView icmp, std::uint16_t sequence)
{
    return isOurs(reinterpret_cast<const std::uint8_t*>(icmp.data()), std::size_t(icmp.size()), ICMP_ECHOREPLY, 0,
                  sequence, false);
}

std::optional<EchoReply> rawSocketReply(QByteArrayView packet, std::uint16_t identifier, std::uint16_t sequence)
{
    const auto* ip = reinterpret_cast<const std::uint8_t*>(packet.data());
    const auto size = std::size_t(packet.size());
    if (size < MinimumIpHeaderSize)
        return std::nullopt;
    const std::size_t headerSize = std::size_t(ip[0] & 0x0f) * 4;
    if (headerSize < MinimumIpHeaderSize || size < headerSize + IcmpHeaderSize)
        return std::nullopt;
    const std::uint8_t* icmp = ip + headerSize;
    const std::size_t icmpSize = size - headerSize;
    EchoReply reply;
    quint32 source;
    std::memcpy(&source, ip + 12, 4);
    reply.address = Ipv4Address::fromNetworkOrder(source);
    reply.ttl = ip[8];
    if (icmp[0] == ICMP_ECHOREPLY) {
        if (!isOurs(icmp, icmpSize, ICMP_ECHOREPLY, identifier, sequence, true))
            return std::nullopt;
        reply.dataSize = std::uint16_t(icmpSize - IcmpHeaderSize);
        return reply;
    }
    if (icmp[0] != ICMP_DEST_UNREACH && icmp[0] != ICMP_TIME_EXCEEDED && icmp[0] != ICMP_PARAMETERPROB
        && icmp[0] != ICMP_SOURCE_QUENCH)
        return std::nullopt;
    const std::uint8_t* inner = icmp + IcmpHeaderSize;
    const std::size_t innerSize = icmpSize - IcmpHeaderSize;
    if (innerSize < MinimumIpHeaderSize || inner[9] != IPPROTO_ICMP)
        return std::nullopt;
    const std::size_t innerHeaderSize = std::size_t(inner[0] & 0x0f) * 4;
    if (innerHeaderSize < MinimumIpHeaderSize || innerSize < innerHeaderSize + IcmpHeaderSize)
        return std::nullopt;
    if (!isOurs(inner + innerHeaderSize, innerSize - innerHeaderSize, ICMP_ECHO, identifier, sequence, true))
        return std::nullopt;
    reply.status = icmpStatus(icmp[0], icmp[1]);
    return reply;
}
