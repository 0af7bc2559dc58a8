/*
 * Turns typed text into a 128-bit number with a prefix, masks that into a network, and numbers the
 * subnets of a longer prefix inside it. parseInput lets only prefixes from 0 to 128 through, the
 * range the shifts further on depend on. split builds on the result of calculate, whose host bits
 * are cleared, so OR-ing a subnet index in works as an addition.
 */
#include "engine/addressing/ipv6subnet.h"

#include <arpa/inet.h>

#include <algorithm>

namespace Ipv6Subnet {

namespace {

Value mask(int prefix)
{
    // Shifting a 128-bit value by 128 is undefined, so /0 is answered on its own.
    return prefix == 0 ? Value(0) : ~Value(0) << (128 - prefix);
}

QString decimal(Value value)
{
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(value % 10)));
        value /= 10;
    } while (value != 0);
    return digits;
}

} // namespace

Result<Input, InputError> parseInput(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return Failure{InputError::Empty};
    Input input;
    QString address = text;
    if (const qsizetype slash = text.indexOf(u'/'); slash >= 0) {
        const QString prefix = text.mid(slash + 1);
        bool number = false;
        input.prefix = prefix.toInt(&number);
        // toInt alone would accept "-1", and the range test below has only an upper bound.
        const bool digitsOnly = !prefix.isEmpty() && std::all_of(prefix.begin(), prefix.end(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        });
        if (!number || !digitsOnly || input.prefix > 128)
            return Failure{InputError::BadPrefix};
        address = text.left(slash);
    }
    // The prefix is cut off by now, so "fe80::1%/64" ends in its "%" here and gives EmptyZone.
    if (const qsizetype percent = address.indexOf(u'%'); percent >= 0) {
        if (percent == address.size() - 1)
            return Failure{InputError::EmptyZone};
        address.truncate(percent);
    }
    unsigned char bytes[16];
    if (address.size() > INET6_ADDRSTRLEN || ::inet_pton(AF_INET6, address.toLatin1().constData(), bytes) != 1)
        return Failure{InputError::BadAddress};
    for (const unsigned char byte : bytes)
        input.address = input.address << 8 | byte;
    return input;
}

QString addressText(Value address)
{
    unsigned char bytes[16];
    // Filled from the last byte back, because inet_ntop expects the most significant byte first.
    for (int i = 15; i >= 0; --i) {
        bytes[i] = static_cast<unsigned char>(address);
        address >>= 8;
    }
    char text[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET6, bytes, text, sizeof text);
    return QString::fromLatin1(text);
}

QString powerOfTwo(int bits)
{
    // One more than the largest 128-bit number.
    if (bits >= 128)
        return QStringLiteral("340282366920938463463374607431768211456");
    return decimal(Value(1) << bits);
}

Calculation calculate(const Input& input)
{
    Calculation c;
    c.prefix = input.prefix;
    c.network = input.address & mask(input.prefix);
    c.last = c.network | ~mask(input.prefix);
    c.addressCount = powerOfTwo(128 - input.prefix);
    return c;
}

Split split(const Calculation& network, int longer, std::size_t limit)
{
    Split result;
    const int bits = longer - network.prefix;
    result.count = powerOfTwo(bits);
    // Past 64 bits of subnets no limit a list takes is reached anyway.
    const Value available = bits >= 64 ? Value(limit) : std::min(Value(limit), Value(1) << bits);
    const int step = 128 - longer;
    for (Value i = 0; i < available; ++i)
        result.subnets.push_back(network.network | (step == 128 ? Value(0) : i << step));
    return result;
}

} // namespace Ipv6Subnet
