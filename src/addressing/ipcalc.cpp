/*
 * Does IPv4 subnet arithmetic on texts: addresses and masks are dotted strings, bits are strings
 * of 0 and 1 with the same dots, and a subnet is a row of network and broadcast address joined by
 * ListSeparator. The forms fit together: AndBinary's result can go to BinaryToDotted, the step
 * from GetSubnetStep to ListSubnets, and the rows of that to CheckHostAddress and
 * SelectNetworkRow. Nothing is kept between calls; the only shared data is the constant table of
 * mask octets.
 */
#include "addressing/ipcalc.h"

#include "core/numberconversion.h"
#include "core/numberformat.h"
#include "core/runtimeerror.h"

#include <cmath>

namespace IpCalc {

namespace {

struct MaskOctet
{
    const char* text;
    int bits;
};

// The nine octets whose one bits all stand to the left, with their number: 192 is 11000000, so 2.
// maskBits compares the spelling, maskOctetValue the number.
const MaskOctet maskOctets[] = {
    {"0", 0}, {"128", 1}, {"192", 2}, {"224", 3}, {"240", 4}, {"248", 5}, {"252", 6}, {"254", 7}, {"255", 8},
};

// The bit count of a mask octet matched by its text; any other text has none.
int maskBits(const QString& octet)
{
    for (const MaskOctet& m : maskOctets) {
        if (octet == QLatin1String(m.text))
            return m.bits;
    }
    return 0;
}

// True for an octet with both network and host bits, 128 to 254 in the table. Neither 0 nor 255 is
// partial, nor is a text that isn't in the table.
bool isPartial(const QString& octet)
{
    const int bits = maskBits(octet);
    return bits > 0 && bits < 8;
}

// Blanks around the number and leading zeros are accepted, and so are negative numbers: callers
// check the range themselves.
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The dotted text with each octet written as its plain number, so that
// "192.168.000.000" and "192.168.0.0" are the same address. A text that is
// not four numbers stays as it is.
QString canonicalAddress(const QString& dotted)
{
    const QStringList parts = dotted.split(u'.');
    if (parts.size() != 4)
        return dotted;
    QStringList numbers;
    for (const QString& part : parts) {
        const std::optional<int> value = wholeNumber(part);
        if (!value)
            return dotted;
        numbers << QString::number(*value);
    }
    return numbers.join(u'.');
}

} // namespace

QString OctetToBinary(int value)
{
    QString bits;
    int accumulator = 0;
    for (int bit = 7; bit >= 0; --bit) {
        // A bit is set when its weight still fits under the value: for 192, 128 and 64 fit and the
        // rest would exceed it, giving 11000000. Values above 255 come out as eight ones, negative
        // ones as eight zeros.
        if (accumulator + (1 << bit) > value) {
            bits += u'0';
        } else {
            bits += u'1';
            accumulator += 1 << bit;
        }
    }
    return bits;
}

QString AndBinary(const QString& a, const QString& b)
{
    QString result;
    // The texts are matched by position, so both need their dots in the same places. The result is
    // as long as the first; where the second is shorter, its missing bits count as 0.
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] == u'.')
            result += u'.';
        else
            result += (a[i] == u'1' && i < b.size() && b[i] == u'1') ? u'1' : u'0';
    }
    return result;
}

QString BinaryToDotted(const QString& binary)
{
    QStringList octets;
    for (const QString& group : binary.split(u'.')) {
        int value = 0;
        // k counts from the right end and is the bit's weight: in 11000000 the ones are at k = 6
        // and 7, so 64 + 128 = 192. Digits beyond the eighth from the right are ignored, and an
        // empty group gives 0.
        for (qsizetype k = 0; k < group.size() && k < 8; ++k) {
            if (group[group.size() - 1 - k] == u'1')
                value += 1 << k;
        }
        octets << QString::number(value);
    }
    return octets.join(u'.');
}

AddressClass GetAddressClass(const QString& dotted)
{
    const QStringList parts = dotted.split(u'.');
    const std::optional<int> first = wholeNumber(parts.value(0));
    // A missing or unreadable octet becomes -1, which lies in none of the ranges below, so a bad
    // first octet ends in the empty class.
    const int f = first.value_or(-1);
    const int s = wholeNumber(parts.value(1)).value_or(-1);

    if (f >= 0 && f <= 127) {
        if (f == 10)
            return {"A", "Reserved"};
        if (f == 127)
            return {"A", "Loopback"};
        return {"A", "Public"};
    }
    // In class B only 172.16 to 172.31 is set apart; 172.32 is Public again.
    if (f >= 128 && f <= 191)
        return {QStringLiteral("B"), f == 172 && s >= 16 && s <= 31 ? QStringLiteral("Resreved") : QStringLiteral("Public")};
    if (f >= 192 && f <= 223)
        return {QStringLiteral("C"), f == 192 && s == 168 ? QStringLiteral("Reserved") : QStringLiteral("Public")};
    if (f >= 224 && f <= 239)
        return {"D", "Multicast(RFC 1112)"};
    if (f >= 240 && f <= 255)
        return {"E", "Experemential"};
    return {};
}

int CountMaskBits(const QString& mask)
{
    int bits = 0;
    for (const QString& octet : mask.split(u'.'))
        bits += maskBits(octet);
    return bits;
}

int GetSubnetStep(const QString& mask)
{
    for (const QString& octet : mask.split(u'.')) {
        // For 192 the step is 256 - 192 = 64. Without a partial octet the result is 256, which
        // ListSubnets takes as one range over the whole octet.
        if (isPartial(octet))
            return 256 - octet.toInt();
    }
    return 256;
}

int CountSubnetworks(const QString& mask)
{
    int subnetworks = 0;
    for (const QString& octet : mask.split(u'.')) {
        if (isPartial(octet))
            subnetworks = 1 << maskBits(octet);
    }
    return subnetworks;
}

QString CountHosts(const QString& binaryMask)
{
    const qsizetype zeros = binaryMask.count(u'0');
    // Without zero bits the mask names a single host; 2^z - 2 would be -1.
    if (zeros == 0)
        return QStringLiteral("1");
    // A /26 has 6 zeros and gives 64 - 2 = 62; a /31 gives 0. The power is a double because 32
    // zeros need 2^32, which doesn't fit an int.
    return formatNumber(std::ldexp(1.0, int(zeros)) - 2, QStringLiteral("###,###,###,##0"));
}

// The count is also the index of the first octet that isn't 255, which is the one ListSubnets
// steps through: 2 for 255.255.192.0.
int CountFullOctets(const QString& mask)
{
    int full = 0;
    for (const QString& octet : mask.split(u'.')) {
        if (octet != u"255")
            break;
        ++full;
    }
    return full;
}

QStringList ListSubnets(const QString& networkIdWithPrefix, const QString& mask, int step)
{
    const int n = CountFullOctets(mask);
    // Four full octets leave none to step through, and a step of zero or less would keep the loop
    // below from ending.
    if (n >= 4 || step <= 0)
        return {};

    // Without a slash lastIndexOf gives -1, and left(-1) returns the whole text.
    const QString networkId = networkIdWithPrefix.left(networkIdWithPrefix.lastIndexOf(u'/'));
    const QStringList octets = networkId.split(u'.');
    QString prefix;
    for (int i = 0; i < n; ++i)
        prefix += octets.value(i) + u'.';

    // The octets after the enumerated one span the whole range.
    const QString zeros = QStringLiteral(".0").repeated(3 - n);
    const QString ones = QStringLiteral(".255").repeated(3 - n);

    QStringList rows;
    if (step == 256) {
        rows << prefix + u'0' + zeros + ListSeparator + prefix + QStringLiteral("255") + ones;
        return rows;
    }
    for (int k = 0; k <= 255; k += step)
        rows << prefix + QString::number(k) + zeros + ListSeparator + prefix + QString::number(k + step - 1) + ones;
    return rows;
}

HostCheck CheckHostAddress(const QString& ip, const QStringList& rows)
{
    const QString letter = GetAddressClass(ip).letter;
    if (letter == u"D" || letter == u"E")
        return {"No", "(Invalid Class)"};

    const QString address = canonicalAddress(ip);
    for (const QString& row : rows) {
        // A row without the separator is taken as a network address with no broadcast address.
        const qsizetype cut = row.indexOf(ListSeparator);
        const QString network = cut < 0 ? row : row.left(cut);
        const QString broadcast = cut < 0 ? QString() : row.mid(cut + ListSeparator.size());
        if (address == canonicalAddress(network))
            return {"No", "Network ID"};
        if (address == canonicalAddress(broadcast))
            return {"No", "Broadcast ID"};
    }
    return {"Yes", QString()};
}

int SelectNetworkRow(const QString& networkId, const QStringList& rows)
{
    for (int i = 0; i < rows.size(); ++i) {
        // Compares the spelling, so the network ID must come without its prefix length and be
        // written as in the rows.
        if (rows[i].section(ListSeparator, 0, 0) == networkId)
            return i;
    }
    return -1;
}

// The result is optional because 0 is itself a valid mask octet and can't stand for failure. A
// text that textToInt16 refuses by throwing gives nothing, like a number outside the table.
std::optional<int> maskOctetValue(const QString& text)
{
    qint16 value = 0;
    try {
        value = textToInt16(text);
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
    for (const MaskOctet& m : maskOctets) {
        if (value == QByteArray(m.text).toInt())
            return value;
    }
    return std::nullopt;
}

bool IsMaskOctet(const QString& text)
{
    return maskOctetValue(text).has_value();
}

std::optional<int> ipOctetValue(const QString& text)
{
    const std::optional<int> value = wholeNumber(text);
    if (!value || *value < 0 || *value > 255)
        return std::nullopt;
    return value;
}

int firstBrokenMaskOctet(const QStringList& octets)
{
    bool runEnded = false;
    for (int i = 0; i < octets.size(); ++i) {
        const int value = maskOctetValue(octets[i]).value_or(0);
        if (runEnded && value != 0)
            return i;
        if (value != 255)
            runEnded = true;
    }
    return -1;
}

} // namespace IpCalc
