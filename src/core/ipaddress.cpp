/*
 * Moves IP addresses of both families between text, socket structures and IpAddress, which holds
 * either an IPv4 address or the IPv6 bytes with a scope number. parse() and fromSocketAddress()
 * return nothing for input they cannot read; toString() and toSocketAddress() go the other way. A
 * scope of 0 means none throughout.
 */
#include "core/ipaddress.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>

IpAddress IpAddress::fromIpv6(const Ipv6Bytes& bytes, std::uint32_t scopeId)
{
    IpAddress address;
    address.mFamily = Family::Ipv6;
    address.mIpv6 = bytes;
    address.mScopeId = scopeId;
    return address;
}

std::optional<IpAddress> IpAddress::fromSocketAddress(const sockaddr* address, socklen_t length)
{
    // The family is read before the length is compared, so address must point to a readable family
    // field. Copying into a local structure avoids relying on the buffer's alignment.
    if (address->sa_family == AF_INET && length >= socklen_t(sizeof(sockaddr_in))) {
        sockaddr_in ipv4{};
        std::memcpy(&ipv4, address, sizeof ipv4);
        return IpAddress(Ipv4Address::fromNetworkOrder(ipv4.sin_addr.s_addr));
    }
    if (address->sa_family == AF_INET6 && length >= socklen_t(sizeof(sockaddr_in6))) {
        sockaddr_in6 ipv6{};
        std::memcpy(&ipv6, address, sizeof ipv6);
        Ipv6Bytes bytes;
        std::memcpy(bytes.data(), &ipv6.sin6_addr, bytes.size());
        return fromIpv6(bytes, ipv6.sin6_scope_id);
    }
    return std::nullopt;
}

std::optional<IpAddress> IpAddress::parse(const QString& text)
{
    if (const auto ipv4 = Ipv4Address::parse(text))
        return IpAddress(*ipv4);
    // Text without a colon cannot be IPv6, and the length limit leaves room for an address and a
    // zone name.
    if (!text.contains(QLatin1Char(':')) || text.size() > INET6_ADDRSTRLEN + IF_NAMESIZE)
        return std::nullopt;
    const qsizetype percent = text.indexOf(QLatin1Char('%'));
    const QByteArray literal = (percent < 0 ? text : text.left(percent)).toLatin1();
    Ipv6Bytes bytes;
    if (::inet_pton(AF_INET6, literal.constData(), bytes.data()) != 1)
        return std::nullopt;
    if (percent < 0)
        return fromIpv6(bytes);
    const QString zone = text.mid(percent + 1);
    bool numeric = false;
    // "fe80::1%2" gives scope 2 directly, "fe80::1%eth0" the index of that interface. An unknown
    // name, an empty zone and "%0" all end as 0 and are refused below.
    std::uint32_t scopeId = zone.toUInt(&numeric);
    if (!numeric)
        scopeId = zone.isEmpty() ? 0 : ::if_nametoindex(zone.toLocal8Bit().constData());
    if (scopeId == 0)
        return std::nullopt;
    return fromIpv6(bytes, scopeId);
}

IpAddress IpAddress::unmapped() const
{
    static constexpr std::uint8_t mappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (isIpv4() || std::memcmp(mIpv6.data(), mappedPrefix, sizeof mappedPrefix) != 0)
        return *this;
    return Ipv4Address::fromOctets(mIpv6[12], mIpv6[13], mIpv6[14], mIpv6[15]);
}

socklen_t IpAddress::toSocketAddress(sockaddr_storage& address, std::uint16_t port) const
{
    // Clears the fields not set below, such as the IPv6 flow information.
    std::memset(&address, 0, sizeof address);
    if (isIpv4()) {
        auto* ipv4 = reinterpret_cast<sockaddr_in*>(&address);
        ipv4->sin_family = AF_INET;
        ipv4->sin_port = htons(port);
        ipv4->sin_addr.s_addr = mIpv4.toNetworkOrder();
        return sizeof(sockaddr_in);
    }
    auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&address);
    ipv6->sin6_family = AF_INET6;
    ipv6->sin6_port = htons(port);
    std::memcpy(&ipv6->sin6_addr, mIpv6.data(), mIpv6.size());
    ipv6->sin6_scope_id = mScopeId;
    return sizeof(sockaddr_in6);
}

QString IpAddress::toString() const
{
    if (isIpv4())
        return mIpv4.toString();
    char text[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET6, mIpv6.data(), text, sizeof text);
    QString result = QString::fromLatin1(text);
    if (mScopeId != 0) {
        char name[IF_NAMESIZE] = {};
        // An index without an interface name is written as its number, which parse() also reads.
        const bool named = ::if_indextoname(mScopeId, name) != nullptr;
        result += QLatin1Char('%') + (named ? QString::fromLocal8Bit(name) : QString::number(mScopeId));
    }
    return result;
}
