/*
 * Adapts the Qt-free packet readers to Qt byte views and to EchoReply. The raw socket functions
 * also drop answers to other requests by sequence, and leave the round-trip time to the caller,
 * who holds the clock.
 */
#include "platform/icmp/icmpreply.h"

#include "platform/icmp/icmppacket.h"

namespace {

// Copies nothing: the span is valid only as long as the bytes behind the view.
std::span<const std::uint8_t> bytesOf(QByteArrayView view)
{
    return {reinterpret_cast<const std::uint8_t*>(view.data()), std::size_t(view.size())};
}

} // namespace

bool isPingSocketReply(QByteArrayView icmp, std::uint16_t sequence)
{
    return isPingSocketEchoReply(bytesOf(icmp), sequence);
}

std::optional<EchoReply> rawSocketReply(QByteArrayView packet, std::uint16_t identifier, std::uint16_t sequence)
{
    const std::optional<RawEchoAnswer> answer = readRawEchoAnswer(bytesOf(packet), identifier);
    // An answer to an earlier request can still arrive: while 7 is awaited, one for 6 yields
    // nothing and the caller reads on.
    if (!answer || answer->sequence != sequence)
        return std::nullopt;
    EchoReply reply;
    reply.address = Ipv4Address::fromNetworkOrder(answer->source);
    reply.status = answer->status;
    reply.ttl = answer->ttl;
    reply.dataSize = answer->dataSize;
    return reply;
}

bool isPing6SocketReply(QByteArrayView icmp6, std::uint16_t sequence)
{
    return isPing6SocketEchoReply(bytesOf(icmp6), sequence);
}

std::optional<EchoReply> raw6SocketReply(QByteArrayView icmp6, const IpAddress& from, std::uint8_t hopLimit,
                                         std::uint16_t identifier, std::uint16_t sequence)
{
    const std::optional<Raw6EchoAnswer> answer = readRaw6EchoAnswer(bytesOf(icmp6), identifier);
    if (!answer || answer->sequence != sequence)
        return std::nullopt;
    EchoReply reply;
    // Sender and hop limit are the caller's, as the message itself holds neither.
    reply.address = from;
    reply.status = answer->status;
    reply.ttl = hopLimit;
    reply.dataSize = answer->dataSize;
    return reply;
}
