#pragma once

#include "core/ipv4address.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <optional>

#include <sys/socket.h>

// An IPv4 or an IPv6 address. An IPv4 address converts to one on its own, so
// that everything written for IPv4 takes it unchanged; IPv4 addresses sort
// before IPv6 ones, each family by its value.
//
// Text is read and written by the system's inet_pton and inet_ntop (RFC 5952
// for IPv6); a link-local IPv6 address carries the interface it is reached
// through as its scope ("fe80::1%eth0").
class IpAddress
{
public:
    enum class Family : std::uint8_t { Ipv4, Ipv6 };
    using Ipv6Bytes = std::array<std::uint8_t, 16>;

    IpAddress() = default;
    IpAddress(Ipv4Address address) // NOLINT(google-explicit-constructor): every IPv4 address is one
        : mIpv4(address)
    {
    }
    static IpAddress fromIpv6(const Ipv6Bytes& bytes, std::uint32_t scopeId = 0);
    // The address of a socket address of either family; nothing for others.
    static std::optional<IpAddress> fromSocketAddress(const sockaddr* address, socklen_t length);

    // Dotted IPv4 text as Ipv4Address::parse reads it, or an IPv6 literal
    // with an optional zone: an interface name or number after "%". Nothing
    // for other text (":::", "1::2::3", "fe80::1%", a host name...).
    static std::optional<IpAddress> parse(const QString& text);

    Family family() const { return mFamily; }
    bool isIpv4() const { return mFamily == Family::Ipv4; }
    bool isIpv6() const { return mFamily == Family::Ipv6; }
    // The IPv4 address; 0.0.0.0 for an IPv6 one.
    Ipv4Address toIpv4() const { return mIpv4; }
    const Ipv6Bytes& ipv6Bytes() const { return mIpv6; }
    std::uint32_t scopeId() const { return mScopeId; }

    // An IPv4-mapped IPv6 address (::ffff:192.0.2.1), as a dual-stack socket
    // reports an IPv4 peer, as the IPv4 address it carries; any other as it is.
    IpAddress unmapped() const;

    // The socket address for a port, and its length.
    socklen_t toSocketAddress(sockaddr_storage& address, std::uint16_t port = 0) const;

    // Dotted decimal, or the RFC 5952 form with "%zone" when scoped.
    QString toString() const;

    friend auto operator<=>(const IpAddress&, const IpAddress&) = default;
    friend bool operator==(const IpAddress&, const IpAddress&) = default;

private:
    Family mFamily = Family::Ipv4;
    Ipv4Address mIpv4;
    Ipv6Bytes mIpv6{};
    std::uint32_t mScopeId = 0;
};

// Lists of either family against lists of IPv4 addresses, element by element.
inline bool operator==(const QList<IpAddress>& addresses, const QList<Ipv4Address>& ipv4)
{
    return std::equal(addresses.begin(), addresses.end(), ipv4.begin(), ipv4.end(),
                      [](const IpAddress& a, Ipv4Address b) { return a == IpAddress(b); });
}
