#pragma once

#include "core/result.h"

#include <QString>

#include <cstdint>
#include <vector>

// Subnet arithmetic on IPv6 addresses, as 128-bit numbers whose most
// significant byte is the first on the wire. Addresses are read and written
// by the system's own inet_pton and inet_ntop (RFC 5952 text).
namespace Ipv6Subnet {

using Value = unsigned __int128;

// What the calculator takes: an address with a prefix length.
struct Input
{
    Value address = 0;
    int prefix = 128;
};

enum class InputError {
    // Nothing was typed.
    Empty,
    // No IPv6 address in the text (":::", "1::2::3", an IPv4 address...).
    BadAddress,
    // A "%" with no zone after it.
    EmptyZone,
    // A prefix length that is no number from 0 to 128.
    BadPrefix,
};

// "address[%zone][/prefix]"; without a prefix, the one address (/128). A
// zone names a link, not a part of the address, so it takes no part here.
Result<Input, InputError> parseInput(const QString& text);

QString addressText(Value address);

// The network, its first and last address, and how many it holds.
struct Calculation
{
    Value network = 0;
    Value last = 0;
    int prefix = 128;
    // 2 to the power of the host bits, exact: a /0 holds 2^128, one more
    // than 128 bits count.
    QString addressCount;
};
Calculation calculate(const Input& input);

// The network split into subnets of a longer prefix: how many there are,
// and the first of them, at most `limit`.
struct Split
{
    QString count;
    std::vector<Value> subnets;
};
// longer: from the network's prefix to 128.
Split split(const Calculation& network, int longer, std::size_t limit = 1024);

// 2^bits in decimal, for bits from 0 to 128.
QString powerOfTwo(int bits);

} // namespace Ipv6Subnet
