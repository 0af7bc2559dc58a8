#include "cli/statscommand.h"

#include "cli/exitcode.h"
#include "cli/printer.h"
#include "platform/protocolstats/linuxprotocolstatistics.h"

#include <QCommandLineParser>
#include <QJsonObject>

#include <algorithm>

namespace {

void addOptions(QCommandLineParser&)
{
}

// A counter as a JSON number where it is one exactly (below 2^53), else as
// the kernel's text.
QJsonValue counterValue(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok && value > -(qint64(1) << 53) && value < (qint64(1) << 53) ? QJsonValue(value) : QJsonValue(text);
}

QCoro::Task<int> run(const CommandContext& context)
{
    if (!context.arguments.positionalArguments().isEmpty())
        co_return context.usageError(QStringLiteral("stats takes no argument"));
    const LinuxProtocolStatistics statistics;
    const std::pair<QString, std::optional<MibCounters>> groups[] = {
        {QStringLiteral("ip"), statistics.ip()},
        {QStringLiteral("icmp"), statistics.icmp()},
        {QStringLiteral("tcp"), statistics.tcp()},
        {QStringLiteral("udp"), statistics.udp()},
    };
    QJsonObject result;
    QStringList lines;
    for (const auto& [name, counters] : groups) {
        if (!counters)
            continue;
        QStringList names = counters->all().keys();
        std::sort(names.begin(), names.end());
        QJsonObject group;
        QList<QStringList> rows;
        for (const QString& counter : names) {
            group.insert(counter, counterValue(counters->value(counter)));
            rows << QStringList{counter, counters->value(counter)};
        }
        result.insert(name, group);
        lines << (lines.isEmpty() ? QString() : QStringLiteral("\n")) + name.toUpper() + u'\n'
                     + Printer::table({QStringLiteral("Counter"), QStringLiteral("Value")}, rows);
    }
    if (result.isEmpty()) {
        context.out.error(QStringLiteral("the protocol counters cannot be read"));
        co_return ExitNothingFound;
    }
    context.out.document(result, lines.join(u'\n'));
    co_return ExitSuccess;
}

} // namespace

Command statsCommand()
{
    return {QStringLiteral("stats"), QString(), QStringLiteral("Shows the IP, ICMP, TCP and UDP counters."),
            addOptions, run};
}
