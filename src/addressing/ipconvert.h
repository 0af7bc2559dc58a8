#pragma once

#include <QString>
#include <array>

// The converter's arithmetic between the dotted form of an address and its
// "Long" form: octet 1 + octet 2 * 256 + octet 3 * 65536 + octet 4 *
// 16777216, the address in network byte order read as a little-endian
// number. Octets and the Long form keep four decimal places, as typed.
namespace IpConvert {

using Octets = std::array<double, 4>; // octet 1 (the leftmost) first

struct DottedToLong
{
    Octets octets{};
    double longValue = 0;
    bool firstOctetAbove223 = false; // warn: not a valid unicast address
};

// Cuts the text at its first three dots; a part that is no number is 0;
// octets are clamped to 0..255.
DottedToLong DotTo_NetIpLong(const QString& dotted);

struct LongToDotted
{
    Octets octets{};
    QString dotted;
    bool aboveLargestValid = false; // warn: above 4,294,967,263
};

// Reads a number in the locale's format (thousands separators allowed); a
// negative number wraps by 2^32; a text that is no number, or a value still
// outside 0..4294967295, gives 0.0.0.0.
LongToDotted NetIpLong_ToDot(const QString& longText);

struct NetSpecs
{
    QString longBits; // octets 4, 3, 2, 1 as bit texts, blank-separated
    QString dotBits;  // octets 1, 2, 3, 4
    QString networkClass;
    QString networkNumber;
    QString localHostNumber;
    QString networkOf;
    QString localHostOf;
};

// Classful network and host numbers, the class taken from the leading
// one-bits of octet 1.
NetSpecs PrntNetSpecs(const Octets& octets);

// The octet rounded to a whole number (a tie to the even one), its lowest
// eight bits, most significant first.
QString ByteToBinary(double octet);

// The value of the rightmost 24 binary digits, with thousands separators.
QString BinaryToNumba(const QString& bits);

// The Long value as the window shows it: "###,###,###,###,##0".
QString formatLong(double value);

} // namespace IpConvert
