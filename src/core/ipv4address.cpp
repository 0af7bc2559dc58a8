/*
 * Converts an IPv4 address between its host-order value, network byte order and dotted text, going
 * from the first octet to the last in both text directions.
 */
#include "core/ipv4address.h"

#include <QStringList>

#include <QtEndian>

#include <algorithm>
#include <charconv>

Ipv4Address Ipv4Address::fromNetworkOrder(quint32 value)
{
    return Ipv4Address(qFromBigEndian(value));
}

quint32 Ipv4Address::toNetworkOrder() const
{
    return qToBigEndian(mValue);
}

QString Ipv4Address::toString() const
{
    // Tables print tens of thousands of these: no format string parsed
    // four times over.
    char text[16];
    char* end = text;
    for (const std::uint8_t octet : octets()) {
        if (end != text)
            *end++ = '.';
        end = std::to_chars(end, text + sizeof text, octet).ptr;
    }
    return QString::fromLatin1(text, end - text);
}

std::optional<Ipv4Address> Ipv4Address::parse(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    quint32 value = 0;
    for (const QString& part : parts) {
        const bool digitsOnly = std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        // The digit test refuses the signs and blanks toInt would accept, and three digits cannot
        // overflow it.
        if (part.isEmpty() || part.size() > 3 || !digitsOnly)
            return std::nullopt;
        const int octet = part.toInt();
        if (octet > 255)
            return std::nullopt;
        value = value << 8 | quint32(octet);
    }
    return Ipv4Address(value);
}
