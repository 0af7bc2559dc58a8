#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <compare>
#include <cstdint>
#include <optional>

// An IPv4 address. Kept as its 32-bit value in host byte order, so that
// comparing, sorting and masking work on the number; the first octet is the
// one sent first on the wire and written first in dotted text.
class Ipv4Address
{
public:
    constexpr Ipv4Address() = default;

    static constexpr Ipv4Address fromHostOrder(quint32 value) { return Ipv4Address(value); }
    // The value as the sockets layer holds it (in_addr::s_addr): its first
    // byte in memory is the first octet.
    static Ipv4Address fromNetworkOrder(quint32 value);
    static constexpr Ipv4Address fromOctets(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
    {
        return Ipv4Address(quint32(a) << 24 | quint32(b) << 16 | quint32(c) << 8 | quint32(d));
    }
    static constexpr Ipv4Address fromOctets(const std::array<std::uint8_t, 4>& octets)
    {
        return fromOctets(octets[0], octets[1], octets[2], octets[3]);
    }

    // Text that is exactly four decimal numbers of 0 to 255 joined by "."
    // (leading zeros allowed, nothing around them); nothing for any other
    // text, a status text or a host name among them.
    static std::optional<Ipv4Address> parse(const QString& text);

    constexpr quint32 toHostOrder() const { return mValue; }
    quint32 toNetworkOrder() const;
    constexpr std::array<std::uint8_t, 4> octets() const
    {
        return {std::uint8_t(mValue >> 24), std::uint8_t(mValue >> 16), std::uint8_t(mValue >> 8),
                std::uint8_t(mValue)};
    }
    // Four decimal numbers without leading zeros joined by ".".
    QString toString() const;

    friend constexpr auto operator<=>(Ipv4Address, Ipv4Address) = default;

private:
    constexpr explicit Ipv4Address(quint32 value)
        : mValue(value)
    {
    }

    quint32 mValue = 0;
};
