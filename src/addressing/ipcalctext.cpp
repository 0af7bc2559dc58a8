/*
 * Translates between the subnet calculator's window and the addressing engine. Two readers turn a
 * box's text into an optional number, so a caller can tell a typed 0 from text that holds no
 * octet. The other functions turn the engine's enums, counts and ranges into the words and rows on
 * display. No function keeps state, so they can be called in any order.
 */
#include "addressing/ipcalctext.h"

#include "core/ipv4address.h"
#include "core/numberconversion.h"
#include "core/numberformat.h"
#include "core/runtimeerror.h"
#include "engine/addressing/subnetmask.h"

namespace IpCalc {

std::optional<int> ipOctetValue(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // toInt gives 0 on failure, so ok is what tells "abc" from a typed "0".
    if (!ok || value < 0 || value > 255)
        return std::nullopt;
    return value;
}

std::optional<int> maskOctetValue(const QString& text)
{
    qint16 value = 0;
    try {
        value = textToInt16(text);
    } catch (const RuntimeError&) {
        // A failed conversion counts as no octet, so callers need no handler for RuntimeError.
        return std::nullopt;
    }
    // Being a number is not enough: "100" converts but is no mask octet, so it gives nothing.
    if (!SubnetMask::isMaskOctet(value))
        return std::nullopt;
    return value;
}

bool IsMaskOctet(const QString& text)
{
    return maskOctetValue(text).has_value();
}

QString classText(AddressClass addressClass)
{
    switch (addressClass) {
    case AddressClass::A:
        return QStringLiteral("A");
    case AddressClass::B:
        return QStringLiteral("B");
    case AddressClass::C:
        return QStringLiteral("C");
    case AddressClass::D:
        return QStringLiteral("D");
    case AddressClass::E:
        return QStringLiteral("E");
    }
    return {};
}

QString typeText(Classification classification)
{
    switch (classification.use) {
    case AddressUse::Public:
        return QStringLiteral("Public");
    case AddressUse::Private:
        // The one use whose word also depends on the class, which is why the whole Classification
        // is passed in.
        return classification.addressClass == AddressClass::B ? QStringLiteral("Resreved")
                                                              : QStringLiteral("Reserved");
    case AddressUse::Loopback:
        return QStringLiteral("Loopback");
    case AddressUse::Multicast:
        return QStringLiteral("Multicast(RFC 1112)");
    case AddressUse::Experimental:
        return QStringLiteral("Experemential");
    }
    return {};
}

HostCheck hostCheckText(HostUse use)
{
    switch (use) {
    case HostUse::Usable:
        return {QStringLiteral("Yes"), QString()};
    case HostUse::ClassDOrE:
        return {QStringLiteral("No"), QStringLiteral("(Invalid Class)")};
    case HostUse::NetworkId:
        return {QStringLiteral("No"), QStringLiteral("Network ID")};
    case HostUse::BroadcastId:
        return {QStringLiteral("No"), QStringLiteral("Broadcast ID")};
    }
    return {};
}

QString hostsText(quint64 hosts)
{
    // A double is exact up to 2^53, far above the 4,294,967,294 hosts of a /0.
    return formatNumber(double(hosts), QStringLiteral("###,###,###,##0"));
}

QString subnetRowText(const SubnetRange& subnet)
{
    // SubnetListDelegate cuts the row at this same separator, so the row's layout and that cut
    // must change together.
    return Ipv4Address::fromHostOrder(subnet.network).toString() + ListSeparator
        + Ipv4Address::fromHostOrder(subnet.broadcast).toString();
}

} // namespace IpCalc
