#pragma once

#include "engine/addressing/addressclass.h"
#include "engine/addressing/subnetcalculation.h"

#include <QString>
#include <optional>

// The subnet calculator's side of the window: what the octet boxes hold read
// as numbers, and the words and rows the window shows for what the
// addressing engine computes.
namespace IpCalc {

// Stands between the network ID and the broadcast ID of a subnet row.
inline const QString ListSeparator = QStringLiteral("\t\t");

// A typed address octet: a whole number from 0 to 255, or nothing.
std::optional<int> ipOctetValue(const QString& text);

// A box's text read as a whole number that is a valid mask octet (0, 128,
// 192 ... 254, 255); nothing for any other text.
std::optional<int> maskOctetValue(const QString& text);
bool IsMaskOctet(const QString& text);

// "A" to "E".
QString classText(AddressClass addressClass);
// The address type as the window words it, class B's spelling included.
QString typeText(Classification classification);

struct HostCheck
{
    QString yesNo;
    QString reason;
};
HostCheck hostCheckText(HostUse use);

// Usable host addresses with thousands separators.
QString hostsText(quint64 hosts);

// "network ID" ListSeparator "broadcast ID".
QString subnetRowText(const SubnetRange& subnet);

} // namespace IpCalc
