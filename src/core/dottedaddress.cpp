/*
 * Converts IPv4 addresses between four bytes, a value in network byte order and dotted text.
 */
#include "dottedaddress.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

QString dottedAddress(const std::array<std::uint8_t, 4>& bytes)
{
    return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}

QString dottedAddressFromNetworkValue(std::uint32_t networkOrderValue)
{
    std::array<std::uint8_t, 4> bytes;
    // Copying the memory instead of shifting keeps the octet order whatever the host's byte order.
    std::memcpy(bytes.data(), &networkOrderValue, bytes.size());
    return dottedAddress(bytes);
}

std::optional<std::array<std::uint8_t, 4>> parseDottedAddress(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    std::array<std::uint8_t, 4> bytes;
    for (int i = 0; i < 4; ++i) {
        const QString& part = parts[i];
        const bool digitsOnly = std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        // The check for an empty part is needed because all_of is true for none, as in "1..2.3";
        // three digits at most keep toInt() from overflowing.
        if (part.isEmpty() || part.size() > 3 || !digitsOnly)
            return std::nullopt;
        const int value = part.toInt();
        if (value > 255)
            return std::nullopt;
        bytes[i] = std::uint8_t(value);
    }
    return bytes;
}
