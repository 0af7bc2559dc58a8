/*
 * Implements the calc command: it reads an address with a prefix, works out the network's bounds
 * and size, and on request splits it into subnets. IPv4 input is moved into the IPv6-mapped block,
 * so one arithmetic serves both families, and is moved back for output. run builds the result
 * twice, as JSON fields and as text lines, and hands both to the printer in one call at the end.
 * Bad input leaves through usageError before that call.
 */
#include "cli/calccommand.h"

#include "cli/exitcode.h"
#include "cli/printer.h"
#include "core/ipv4address.h"
#include "engine/addressing/ipv6subnet.h"
#include "engine/addressing/subnetcalculation.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString subnetsOption = QStringLiteral("subnets");
// At most this many subnets are listed; the count says how many there are.
constexpr std::size_t listedSubnets = 1024;

// The parser does not enforce the number of positional arguments, so run checks it itself.
void addOptions(QCommandLineParser& parser)
{
    parser.addPositionalArgument(QStringLiteral("ADDRESS/PREFIX"),
                                 QStringLiteral("An IPv4 or IPv6 address with its prefix length."));
    parser.addOption({subnetsOption, QStringLiteral("Splits the network into subnets of this longer prefix."),
                      QStringLiteral("PREFIX")});
}

// IPv4 addresses are the block ::ffff:0:0/96 of the IPv6 arithmetic: the
// same network, split and count, 96 bits further right.
constexpr int mappedBits = 96;
// The sixteen one-bits land on bits 32 to 47, leaving the low 32 bits free for the IPv4 address.
constexpr Ipv6Subnet::Value mappedPrefix = Ipv6Subnet::Value(0xffff) << 32;

QString ipv4Text(Ipv6Subnet::Value value)
{
    // The narrowing drops the mapped prefix: ::ffff:c0a8:101 becomes 192.168.1.1.
    return Ipv4Address::fromHostOrder(quint32(value)).toString();
}

QString addressText(Ipv6Subnet::Value value, bool ipv4)
{
    return ipv4 ? ipv4Text(value) : Ipv6Subnet::addressText(value);
}

// The input is always in 128-bit terms; the flag tells the output code whether to shift it back.
struct Parsed
{
    Ipv6Subnet::Input input;
    bool ipv4 = false;
};

std::optional<Parsed> parseAddress(const QString& text)
{
    const QString address = text.section(u'/', 0, 0);
    if (const std::optional<Ipv4Address> ipv4 = Ipv4Address::parse(address)) {
        bool ok = true;
        const int prefix = text.contains(u'/') ? text.section(u'/', 1).toInt(&ok) : 32;
        if (!ok || prefix < 0 || prefix > 32)
            return std::nullopt;
        return Parsed{{mappedPrefix | ipv4->toHostOrder(), mappedBits + prefix}, true};
    }
    // The IPv6 parser gets the whole text and reads the prefix itself.
    const auto ipv6 = Ipv6Subnet::parseInput(text);
    if (!ipv6)
        return std::nullopt;
    return Parsed{*ipv6, false};
}

QCoro::Task<int> run(const CommandContext& context)
{
    if (context.arguments.positionalArguments().size() != 1)
        co_return context.usageError(QStringLiteral("calc takes one ADDRESS/PREFIX"));
    const QString text = context.arguments.positionalArguments().first();
    const std::optional<Parsed> parsed = parseAddress(text);
    if (!parsed)
        co_return context.usageError(
            QStringLiteral("\"%1\" is no IPv4 address with a prefix of 0-32 or IPv6 address with 0-128").arg(text));
    const bool ipv4 = parsed->ipv4;
    // Subtracting this turns a 128-bit prefix into the one the user knows: 120 - 96 = 24. For IPv6
    // it is 0 and changes nothing.
    const int shift = ipv4 ? mappedBits : 0;
    const Ipv6Subnet::Calculation calculation = Ipv6Subnet::calculate(parsed->input);

    QJsonObject result{{"address", addressText(parsed->input.address, ipv4)},
                       {"family", ipv4 ? "ipv4" : "ipv6"},
                       {"prefix", calculation.prefix - shift},
                       {"network", addressText(calculation.network, ipv4)},
                       {"first", addressText(calculation.network, ipv4)},
                       {"last", addressText(calculation.last, ipv4)},
                       {"addresses", calculation.addressCount}};
    QStringList lines{QStringLiteral("Address:    %1").arg(result["address"].toString()),
                      QStringLiteral("Network:    %1/%2").arg(result["network"].toString()).arg(calculation.prefix - shift),
                      QStringLiteral("First:      %1").arg(result["first"].toString()),
                      QStringLiteral("Last:       %1").arg(result["last"].toString()),
                      QStringLiteral("Addresses:  %1").arg(calculation.addressCount)};
    if (ipv4) {
        // Mask and host count exist for IPv4 only and come from the IPv4 engine, which takes the
        // plain 32-bit address and the unshifted prefix.
        const SubnetCalculation classful = calculateSubnet(
            quint32(parsed->input.address), SubnetMask::fromPrefix(calculation.prefix - shift));
        result.insert("mask", Ipv4Address::fromHostOrder(classful.mask.bits()).toString());
        result.insert("hosts", double(classful.hosts));
        // Index 2 is the place right after the Network line; a line added above would move it.
        lines.insert(2, QStringLiteral("Mask:       %1").arg(result["mask"].toString()));
        lines << QStringLiteral("Hosts:      %1").arg(classful.hosts);
    }

    if (context.arguments.isSet(subnetsOption)) {
        bool ok = false;
        const int longer = context.arguments.value(subnetsOption).toInt(&ok) + shift;
        // The network's own prefix is accepted and yields the network itself. For a /24 in IPv4
        // the range is 120 to 128, shown to the user as 24 to 32.
        if (!ok || longer < calculation.prefix || longer > 128)
            co_return context.usageError(QStringLiteral("--subnets takes a prefix from %1 to %2")
                                             .arg(calculation.prefix - shift)
                                             .arg(128 - shift));
        // The limit caps the list but not the count: a /8 split into /24s counts 65536 and lists
        // 1024.
        const Ipv6Subnet::Split split = Ipv6Subnet::split(calculation, longer, listedSubnets);
        QJsonArray subnets;
        lines << QString() << QStringLiteral("Subnets /%1: %2").arg(longer - shift).arg(split.count);
        for (const Ipv6Subnet::Value subnet : split.subnets) {
            subnets.append(addressText(subnet, ipv4) + u'/' + QString::number(longer - shift));
            lines << QStringLiteral("  ") + subnets.last().toString();
        }
        // The count is a text, so the list's size is compared as text too. The JSON carries no
        // such note; its reader can compare subnet_count with the array's length.
        if (split.count != QString::number(split.subnets.size()))
            lines << QStringLiteral("  (the first %1 listed)").arg(split.subnets.size());
        result.insert("subnet_prefix", longer - shift);
        result.insert("subnet_count", split.count);
        result.insert("subnets", subnets);
    }
    context.out.document(result, lines.join(u'\n'));
    co_return ExitSuccess;
}

} // namespace

Command calcCommand()
{
    // Both functions are handed over uncalled. addOptions has to fill the parser before run asks
    // it for --subnets.
    return {QStringLiteral("calc"), QStringLiteral("ADDRESS/PREFIX [--subnets PREFIX]"),
            QStringLiteral("Calculates an IPv4 or IPv6 network and splits it into subnets."), addOptions, run};
}
