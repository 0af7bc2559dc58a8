#include "cli/resolvecommand.h"

#include "cli/exitcode.h"
#include "cli/printer.h"
#include "platform/resolver/linuxresolver.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>

namespace {

void addOptions(QCommandLineParser& parser)
{
    parser.addPositionalArgument(
        QStringLiteral("NAME|ADDRESS"),
        QStringLiteral("A host name to look up (IPv4, then IPv6), or an address whose name to look up."));
}

QCoro::Task<int> run(const CommandContext& context)
{
    if (context.arguments.positionalArguments().size() != 1)
        co_return context.usageError(QStringLiteral("resolve takes one NAME or ADDRESS"));
    const QString query = context.arguments.positionalArguments().first().trimmed();
    LinuxResolver resolver;
    if (const std::optional<IpAddress> address = IpAddress::parse(query)) {
        const QString name = co_await resolver.lookupAddress(*address);
        context.out.document(QJsonObject{{"address", address->toString()},
                                         {"name", name.isEmpty() ? QJsonValue() : QJsonValue(name)}},
                             name.isEmpty() ? QString() : name);
        if (name.isEmpty())
            context.out.error(QStringLiteral("%1 has no name").arg(address->toString()));
        co_return name.isEmpty() ? ExitNothingFound : ExitSuccess;
    }
    const AddressLookup found = co_await resolver.lookupAddresses(query);
    QJsonArray addresses;
    QStringList lines;
    if (found) {
        for (const IpAddress& address : *found) {
            addresses.append(address.toString());
            lines << address.toString();
        }
    }
    context.out.document(QJsonObject{{"name", query}, {"addresses", addresses}}, lines.join(u'\n'));
    if (!found) {
        context.out.error(QStringLiteral("%1: host not found").arg(query));
        co_return ExitNothingFound;
    }
    co_return ExitSuccess;
}

} // namespace

Command resolveCommand()
{
    return {QStringLiteral("resolve"), QStringLiteral("NAME|ADDRESS"),
            QStringLiteral("Looks up the addresses of a name, or the name of an address."), addOptions, run};
}
