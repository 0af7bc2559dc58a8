#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The subnet calculator's arithmetic, on texts as the window holds them:
// dotted texts are the four boxes joined by "." as typed; binary texts are
// four groups of eight "0"/"1" joined by "." (35 characters). Mask octets
// are matched by their text against the nine valid mask octets.
namespace IpCalc {

// Stands between the network ID and the broadcast ID of a subnet row.
inline const QString ListSeparator = QStringLiteral("\t\t");

// Eight binary digits, most significant first; above 255 gives all ones and
// a negative value all zeros.
QString OctetToBinary(int value);

// Character-wise AND of two binary texts; the dots of the first are kept.
QString AndBinary(const QString& a, const QString& b);

QString BinaryToDotted(const QString& binary);

struct AddressClass
{
    QString letter; // empty when the first octet is no number from 0 to 255
    QString type;   // empty with an empty letter
};

// Classful rules on the first two octets, read as numbers.
AddressClass GetAddressClass(const QString& dotted);

// Prefix length: the one-bits of the four mask octets.
int CountMaskBits(const QString& mask);

// 256 minus the first partial mask octet, or 256 when there is none.
int GetSubnetStep(const QString& mask);

// 2 to the power of the one-bits of the last partial mask octet; 0 when the
// mask has no partial octet.
int CountSubnetworks(const QString& mask);

// Usable host addresses under the mask, with thousands separators: 2^z - 2
// for z zero bits, except that a /32 names exactly one host.
QString CountHosts(const QString& binaryMask);

// Leading "255" octets of the mask (0 to 4).
int CountFullOctets(const QString& mask);

// Rows of "network ID" ListSeparator "broadcast ID", one per subnet of the
// octet that follows the leading 255 octets.
QStringList ListSubnets(const QString& networkIdWithPrefix, const QString& mask, int step);

struct HostCheck
{
    QString yesNo;
    QString reason;
};

// Whether the address may be given to a host: not of class D or E, and not
// the network or broadcast ID of any row. Octets are compared as numbers, so
// 192.168.000.000 is the network ID 192.168.0.0.
HostCheck CheckHostAddress(const QString& ip, const QStringList& rows);

// The first row whose network ID is the text, or -1.
int SelectNetworkRow(const QString& networkId, const QStringList& rows);

// A box's text read as a whole number that is a valid mask octet (0, 128,
// 192 ... 254, 255); nothing for any other text.
std::optional<int> maskOctetValue(const QString& text);
bool IsMaskOctet(const QString& text);

// A typed address octet: a whole number from 0 to 255, or nothing.
std::optional<int> ipOctetValue(const QString& text);

// The first of four valid mask octets that breaks the run of one-bits (a
// non-zero octet after a partial or zero one), or -1 for a contiguous mask.
int firstBrokenMaskOctet(const QStringList& octets);

} // namespace IpCalc
