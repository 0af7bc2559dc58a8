#include "addressing/ipconvert.h"

#include "core/ipv4address.h"
#include "core/leadingnumber.h"
#include "core/numberformat.h"

#include <QLocale>
#include <QtEndian>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace IpConvert {

namespace {

const double twoTo24 = 16777216.0;
const double twoTo16 = 65536.0;
const double twoTo8 = 256.0;

double fourDecimals(double value)
{
    return roundHalfEven(value * 10000.0) / 10000.0;
}

// The 1-based position of the first "." after position p, or 0.
qsizetype dotAfter(const QString& text, qsizetype p)
{
    return text.indexOf(u'.', p) + 1;
}

// Characters from..to (1-based, inclusive); a negative length is nothing.
QString span(const QString& text, qsizetype from, qsizetype to)
{
    const qsizetype length = to - from + 1;
    return length <= 0 ? QString() : text.mid(from - 1, length);
}

} // namespace

DottedToLong DotTo_NetIpLong(const QString& dotted)
{
    const qsizetype p1 = dotAfter(dotted, 0);
    const qsizetype p2 = dotAfter(dotted, p1);
    const qsizetype p3 = dotAfter(dotted, p2);
    const QString parts[4] = {
        span(dotted, 1, p1 - 1),
        span(dotted, p1 + 1, p2 - 1),
        span(dotted, p2 + 1, p3 - 1),
        dotted.mid(p3),
    };

    DottedToLong result;
    for (int i = 0; i < 4; ++i) {
        double octet = std::min(fourDecimals(LeadingNumber(parts[i])), 255.0);
        if (i == 0 && octet > 223)
            result.firstOctetAbove223 = true;
        result.octets[i] = std::max(octet, 0.0);
    }
    const Octets& o = result.octets;
    result.longValue = o[0] + o[1] * twoTo8 + o[2] * twoTo16 + o[3] * twoTo24;
    return result;
}

LongToDotted NetIpLong_ToDot(const QString& longText)
{
    LongToDotted result;
    const QString text = longText.trimmed();
    bool ok = false;
    double value = QLocale().toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value)) {
        result.dotted = QStringLiteral("0.0.0.0");
        return result;
    }
    value = fourDecimals(value);

    if (value > 4294967263.0)
        result.aboveLargestValid = true;
    // Whole first: the range below is that of whole addresses, so -0.6 is
    // -1 (255.255.255.255) and 4294967295.4 is 4294967295, and a fraction
    // can never carry an octet to 256.
    value = roundHalfEven(value);
    if (value < 0)
        value += 4294967296.0;
    // A value still outside the 32 bits has no address.
    if (value > 4294967295.0 || value < 0)
        value = 0;

    // The Long form is the address in network byte order read as a
    // little-endian number: its lowest byte is the first octet.
    const Ipv4Address address = Ipv4Address::fromHostOrder(qbswap(quint32(value)));
    const std::array<std::uint8_t, 4> octets = address.octets();
    std::copy(octets.begin(), octets.end(), result.octets.begin());
    result.dotted = address.toString();
    return result;
}

QString ByteToBinary(double octet)
{
    const qint64 value = qint64(roundHalfEven(octet)) & 0xFF;
    QString bits;
    for (int bit = 7; bit >= 0; --bit)
        bits += (value >> bit) & 1 ? u'1' : u'0';
    return bits;
}

QString BinaryToNumba(const QString& bits)
{
    double sum = 0;
    double weight = 1;
    for (qsizetype i = bits.size() - 1, read = 0; i >= 0 && read < 24; --i, ++read, weight *= 2) {
        if (bits[i] == u'1')
            sum += weight;
    }
    return formatNumber(sum, QStringLiteral("###,###,###,##0"));
}

NetSpecs PrntNetSpecs(const Octets& octets)
{
    const QString b1 = ByteToBinary(octets[0]);
    const QString b2 = ByteToBinary(octets[1]);
    const QString b3 = ByteToBinary(octets[2]);
    const QString b4 = ByteToBinary(octets[3]);

    NetSpecs details;
    details.longBits = QStringList{b4, b3, b2, b1}.join(u' ');
    details.dotBits = QStringList{b1, b2, b3, b4}.join(u' ');
    const QString all = b1 + b2 + b3 + b4;

    // The class is the count of leading one-bits; the network number starts
    // after the terminating zero.
    switch (b1.indexOf(u'0')) {
    case 0:
        details = {details.longBits, details.dotBits, "A", BinaryToNumba(all.mid(1, 7)), BinaryToNumba(all.mid(8, 24)),
                 "Of / 127", "Of / 16,777,215"};
        break;
    case 1:
        details = {details.longBits, details.dotBits, "B", BinaryToNumba(all.mid(2, 14)), BinaryToNumba(all.mid(16, 16)),
                 "Of / 16383", "Of / 65535"};
        break;
    case 2:
        details = {details.longBits, details.dotBits, "C", BinaryToNumba(all.mid(3, 21)), BinaryToNumba(all.mid(24, 8)),
                 "Of / 2,097,151", "Of / 255"};
        break;
    default:
        details = {details.longBits, details.dotBits, "?", "Invalid", "Invalid", "Of / ", "Of / "};
        break;
    }
    return details;
}

QString formatLong(double value)
{
    return formatNumber(value, QStringLiteral("###,###,###,###,##0"));
}

} // namespace IpConvert
