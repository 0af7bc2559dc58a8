#include "cli/onlinecommand.h"

#include "cli/echoaccess.h"
#include "cli/exitcode.h"
#include "cli/interrupt.h"
#include "cli/printer.h"
#include "cli/statusname.h"
#include "engine/echo/listcheckrun.h"
#include "icmp/echostatustext.h"
#include "icmp/hostlist.h"
#include "platform/icmp/linuxicmpecho.h"
#include "platform/resolver/linuxresolver.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

namespace {

void addOptions(QCommandLineParser& parser)
{
    parser.addPositionalArgument(QStringLiteral("FILE|HOST..."),
                                 QStringLiteral("A host list file (one host a line), or the hosts themselves."));
}

// The hosts of a list file when the one argument names a file, else the
// arguments; nothing when the file cannot be read.
std::optional<QStringList> hostsOf(const QStringList& arguments, QString* error)
{
    if (arguments.size() != 1 || !QFileInfo(arguments.first()).isFile())
        return arguments;
    QFile file(arguments.first());
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(arguments.first(), file.errorString());
        return std::nullopt;
    }
    QStringList hosts;
    for (const QByteArray& line : HostList::parse(file.readAll()))
        hosts << HostList::text(line).trimmed();
    return hosts;
}

QCoro::Task<int> run(const CommandContext& context)
{
    if (context.arguments.positionalArguments().isEmpty())
        co_return context.usageError(QStringLiteral("online takes a FILE or HOSTs"));
    QString error;
    const std::optional<QStringList> hosts = hostsOf(context.arguments.positionalArguments(), &error);
    if (!hosts) {
        context.out.error(error);
        co_return ExitUsage;
    }
    LinuxIcmpEcho echo;
    LinuxResolver resolver;
    if (!echoAllowed(context, echo))
        co_return ExitNoPrivilege;
    Platform platform;
    platform.echo = &echo;
    platform.resolver = &resolver;
    ListCheckRequest request;
    request.hosts = *hosts;
    request.data = QByteArray(32, ' ');
    ListCheckRun check(nullptr, platform, request);
    int online = 0;
    QObject::connect(&check, &ListCheckRun::checked, &check, [&](int index, const HostAnswer& answer) {
        const bool answered = answer && *answer == EchoStatus::Success;
        online += answered;
        QJsonObject record{{"type", "host"}, {"host", request.hosts[index]}, {"online", answered}};
        record.insert("status", answer ? QJsonValue(statusName(*answer)) : QJsonValue());
        const QString state = answered ? QStringLiteral("online")
                              : answer  ? echoStatusText(*answer, EchoStatusTexts::Short)
                                        : QStringLiteral("offline");
        context.out.record(record, request.hosts[index].leftJustified(30) + u' ' + state);
    });
    QObject::connect(&context.interrupt, &Interrupt::interrupted, &check, &ListCheckRun::stop);
    co_await check.exec();
    context.out.note(QStringLiteral("%1 of %2 hosts online").arg(online).arg(request.hosts.size()));
    if (context.interrupt.happened())
        co_return ExitInterrupted;
    co_return online == request.hosts.size() ? ExitSuccess : ExitNothingFound;
}

} // namespace

Command onlineCommand()
{
    return {QStringLiteral("online"), QStringLiteral("FILE|HOST..."),
            QStringLiteral("Checks hosts for an answer to an echo request."), addOptions, run};
}
