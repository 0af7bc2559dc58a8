/*
 * Asks one time server for its time, shows it with its distance from the local clock and, with
 * --set, sets the system clock to it. timeCommand() hands out addOptions() and run(); run() checks
 * the argument, awaits the exchange, works out the offset and only then touches the clock. A
 * failed exchange ends the command with a line from faultText(), while a refused clock set goes
 * through refusalText() and still leaves the time in the output.
 */
#include "cli/timecommand.h"

#include "cli/exitcode.h"
#include "cli/interrupt.h"
#include "cli/printer.h"
#include "cli/serveraddress.h"
#include "engine/timeproto/timesyncrun.h"
#include "platform/clock/linuxsystemclock.h"
#include "platform/connector/epollconnector.h"
#include "platform/resolver/linuxresolver.h"
#include "sockets/socketerrortext.h"

#include <QCommandLineParser>
#include <QJsonObject>

namespace {

const QString setOption = QStringLiteral("set");

void addOptions(QCommandLineParser& parser)
{
    parser.addPositionalArgument(QStringLiteral("SERVER"),
                                 QStringLiteral("A Time Protocol server (HOST or HOST:PORT; port 37 by default)."));
    parser.addOption({setOption, QStringLiteral("Sets the system clock to the server's time (needs the right).")});
}

QString faultText(const TimeSyncFault& fault)
{
    // Unreachable takes its words from fault.socket and BadAnswer looks at fault.answer; the other
    // cases read neither. The return after the switch covers a value that is none of the
    // enumerators.
    switch (fault.error) {
    case TimeSyncError::Unreachable: return socketErrorText(fault.socket);
    case TimeSyncError::NoAnswerInTime: return QStringLiteral("the server did not answer in time");
    case TimeSyncError::BadAnswer:
        return fault.answer == TimeAnswerError::Before1990 ? QStringLiteral("the server sent a time before 1990")
                                                           : QStringLiteral("the server's answer is no time");
    case TimeSyncError::Stopped:
    case TimeSyncError::OwnerGone: return QStringLiteral("interrupted");
    }
    return QStringLiteral("the exchange failed");
}

QString refusalText(const ClockSetResult& result)
{
    switch (result.refusal) {
    case ClockSetResult::None: return QString();
    case ClockSetResult::NotAuthorised: return QStringLiteral("not allowed to set the clock");
    case ClockSetResult::AutomaticSynchronisation:
        return QStringLiteral("the time service keeps the clock itself (automatic synchronisation is on)");
    case ClockSetResult::NoTimeService: return QStringLiteral("no time service to set the clock");
    case ClockSetResult::Other: return result.detail;
    }
    return result.detail;
}

QCoro::Task<int> run(const CommandContext& context)
{
    if (context.arguments.positionalArguments().size() != 1)
        co_return context.usageError(QStringLiteral("time takes one SERVER"));
    const std::optional<ServerAddress> server = ServerAddress::parse(context.arguments.positionalArguments().first(), 37);
    if (!server)
        co_return context.usageError(QStringLiteral("SERVER is HOST or HOST:PORT"));
    TimeSyncRequest request;
    request.server = server->host;
    request.port = server->port;
    EpollConnector connector;
    LinuxResolver resolver;
    TimeSyncRun sync(nullptr, connector, resolver, request);
    // Connected before exec(), so that an interrupt during the wait stops the exchange; with sync
    // as the receiver, the connection ends when sync is destroyed.
    QObject::connect(&context.interrupt, &Interrupt::interrupted, &sync, &TimeSyncRun::stop);
    const Result<QDateTime, TimeSyncFault> time = co_await sync.exec();
    if (!time) {
        // An interrupt also ends in a failed result, so it is asked about first: it gives its own
        // exit code and no error line.
        if (context.interrupt.happened())
            co_return ExitInterrupted;
        context.out.error(QStringLiteral("%1: %2").arg(request.server, faultText(time.error())));
        co_return ExitNothingFound;
    }
    // Read right after the answer and before any clock change. The offset is positive when the
    // server is ahead: server 12:00:02, local 12:00:00.500 gives 1500 ms, so 1.5 in JSON and
    // "1.500" in the text.
    const QDateTime local = QDateTime::currentDateTimeUtc();
    const double offset = local.msecsTo(*time) / 1000.0;
    QJsonObject result{{"server", request.server},
                       {"port", request.port},
                       {"time", time->toString(Qt::ISODate)},
                       {"offset_seconds", offset}};
    QString text = QStringLiteral("%1  offset %2 s").arg(time->toLocalTime().toString(Qt::ISODate)).arg(offset, 0, 'f', 3);
    int exitCode = ExitSuccess;
    if (context.arguments.isSet(setOption)) {
        LinuxSystemClock clock;
        const ClockSetResult set = co_await clock.setUtc(*time);
        result.insert("set", set.succeeded());
        if (set.succeeded()) {
            text += QStringLiteral("\nThe clock was set.");
        } else {
            context.out.error(QStringLiteral("the clock was not set: ") + refusalText(set));
            // The refusal changes only the exit code; the document below is still written, with
            // "set" as false.
            exitCode = set.refusal == ClockSetResult::NotAuthorised ? ExitNoPrivilege : ExitNothingFound;
        }
    }
    context.out.document(result, text);
    co_return exitCode;
}

} // namespace

Command timeCommand()
{
    return {QStringLiteral("time"), QStringLiteral("SERVER [--set]"),
            QStringLiteral("Asks a time server for the time, and sets the clock to it with --set."), addOptions, run};
}
