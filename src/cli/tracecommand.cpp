/*
 * Traces the route to a host by sending echo requests with a rising time to live, and can then
 * probe the found hops in further rounds for statistics. run() checks the options, the right to
 * send and the target, then awaits firstPass(), which reports each hop as it is probed and returns
 * one HopStatistics per hop. repeatRounds() takes that vector over and hands it to a
 * TraceRoundsRun; hopJson() and hopRow() present the outcome. Both passes listen to the interrupt,
 * and run() asks for it again at the end, since it outranks the result of the trace.
 */
#include "cli/tracecommand.h"

#include "cli/echoaccess.h"
#include "cli/exitcode.h"
#include "cli/interrupt.h"
#include "cli/printer.h"
#include "cli/statusname.h"
#include "engine/echo/echo.h"
#include "engine/echo/traceroundsrun.h"
#include "icmp/echostatustext.h"
#include "platform/icmp/linuxicmpecho.h"
#include "platform/resolver/linuxresolver.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString maxHopsOption = QStringLiteral("max-hops");
const QString repeatOption = QStringLiteral("repeat");

void addOptions(QCommandLineParser& parser)
{
    parser.addPositionalArgument(QStringLiteral("HOST"), QStringLiteral("The host name or address to trace."));
    parser.addOption({maxHopsOption, QStringLiteral("Tries times to live up to N (default 30)."), QStringLiteral("N"),
                      QStringLiteral("30")});
    parser.addOption({repeatOption,
                      QStringLiteral("After the first pass, probes every hop in N more rounds, a second apart, "
                                     "and shows each hop's statistics."),
                      QStringLiteral("N"), QStringLiteral("0")});
}

// A missing value becomes JSON null, so the key stays in the object and cannot be mistaken for 0
// ms.
QJsonValue optionalMs(std::optional<double> value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

QString msText(std::optional<double> value)
{
    return value ? QString::number(*value, 'f', 1) : QStringLiteral("-");
}

QJsonObject hopJson(int ttl, const HopStatistics& hop)
{
    QJsonArray addresses;
    for (const IpAddress& address : hop.addresses())
        addresses.append(address.toString());
    const auto last = hop.last() ? std::optional<double>(*hop.last()) : std::nullopt;
    const auto best = hop.best() ? std::optional<double>(*hop.best()) : std::nullopt;
    const auto worst = hop.worst() ? std::optional<double>(*hop.worst()) : std::nullopt;
    return QJsonObject{{"ttl", ttl},
                       {"addresses", addresses},
                       {"sent", hop.sent()},
                       {"lost", hop.lost()},
                       {"loss_percent", hop.lossPercent()},
                       {"last_ms", optionalMs(last)},
                       {"avg_ms", optionalMs(hop.average())},
                       {"best_ms", optionalMs(best)},
                       {"worst_ms", optionalMs(worst)},
                       {"stdev_ms", optionalMs(hop.standardDeviation())}};
}

// The nine cells must keep the order of the headings in repeatRounds(). A hop without an address
// shows "*", a missing time "-".
QStringList hopRow(int ttl, const HopStatistics& hop)
{
    QStringList addresses;
    for (const IpAddress& address : hop.addresses())
        addresses << address.toString();
    const auto last = hop.last() ? std::optional<double>(*hop.last()) : std::nullopt;
    const auto best = hop.best() ? std::optional<double>(*hop.best()) : std::nullopt;
    const auto worst = hop.worst() ? std::optional<double>(*hop.worst()) : std::nullopt;
    return {QString::number(ttl),
            addresses.isEmpty() ? QStringLiteral("*") : addresses.join(u' '),
            QString::number(hop.lossPercent(), 'f', 1) + u'%',
            QString::number(hop.sent()),
            msText(last),
            msText(hop.average()),
            msText(best),
            msText(worst),
            msText(hop.standardDeviation())};
}

QString hopText(int ttl, const EchoReply& reply)
{
    QString text = QString::number(ttl).rightJustified(3) + QStringLiteral("  ");
    if (reply.status == EchoStatus::TimedOut)
        return text + u'*';
    text += reply.address.toString() + QStringLiteral("  %1 ms").arg(reply.roundTripTime);
    // Success and an expired time to live are the normal replies of a trace; another status, such
    // as an unreachable network, is spelled out after the time.
    if (reply.status != EchoStatus::Success && reply.status != EchoStatus::TtlExpiredTransit)
        text += QStringLiteral("  ") + echoStatusText(reply.status, EchoStatusTexts::Long);
    return text;
}

// The first pass: one probe per time to live until the target answers, an
// error other than time exceeded ends it, or the hops run out.
QCoro::Task<std::vector<HopStatistics>> firstPass(const CommandContext& context, IcmpEcho& icmp,
                                                  EchoRequest request, int maxHops, bool* reached)
{
    std::vector<HopStatistics> hops;
    // Owns what Echo::send() parents to it, so that an interrupt can end a pending wait by
    // deleting the children. The list is copied first because each deletion takes the child out of
    // the owner's own list.
    QObject owner;
    QObject::connect(&context.interrupt, &Interrupt::interrupted, &owner, [&owner] {
        const auto waits = owner.children();
        qDeleteAll(waits);
    });
    for (int ttl = 1; ttl <= maxHops && !context.interrupt.happened(); ++ttl) {
        // maxHops is at most 255 by the check in run(), so the cast loses nothing; ttl itself is
        // an int, which can pass 255 and end the loop.
        request.ttl = std::uint8_t(ttl);
        HopStatistics hop;
        hop.recordSent();
        const EchoReply reply = co_await Echo::send(icmp, request, &owner);
        // After an interrupt the reply is no measurement, so the hop is dropped before it is
        // recorded and hops holds finished probes only.
        if (context.interrupt.happened())
            break;
        hop.recordAnswer(reply);
        hops.push_back(hop);
        QJsonObject record{{"type", "hop"}, {"ttl", ttl}, {"status", statusName(reply.status)}};
        if (reply.status != EchoStatus::TimedOut) {
            record.insert("address", reply.address.toString());
            record.insert("time_ms", double(reply.roundTripTime));
        }
        context.out.record(record, hopText(ttl, reply));
        *reached = reply.status == EchoStatus::Success;
        // A timeout does not end the pass, as a silent router may have answering ones behind it.
        // reached follows the latest recorded hop, so just a success in the last one leaves it
        // true.
        if (reply.status != EchoStatus::TtlExpiredTransit && reply.status != EchoStatus::TimedOut)
            break;
    }
    co_return hops;
}

QCoro::Task<> repeatRounds(const CommandContext& context, IcmpEcho& icmp, const EchoRequest& echo,
                           std::vector<HopStatistics> firstPass, int rounds)
{
    TraceRoundsRequest request;
    request.target = echo.address;
    // Must be read before the vector is moved away below. The hop for time to live 1 is the first
    // element, so the size is also the highest ttl asked for.
    request.hops = int(firstPass.size());
    request.data = echo.data;
    TraceRoundsRun run(nullptr, icmp, request, std::move(firstPass));
    const auto writeRound = [&](int round) {
        QJsonArray hops;
        for (int ttl = 1; ttl <= request.hops; ++ttl)
            hops.append(hopJson(ttl, run.hop(ttl)));
        if (context.out.json())
            context.out.record(QJsonObject{{"type", "round"}, {"round", round}, {"hops", hops}}, QString());
    };
    // With rounds = 2, the signal for round 1 writes round 0, and the signal for round 2 writes
    // round 1 and stops the run; the last round is written after exec().
    QObject::connect(&run, &TraceRoundsRun::roundStarted, &run, [&](int round) {
        // The first pass is round 0; as a round starts, the one before it
        // is reported. The last round's probes leave, and no round after it.
        writeRound(round - 1);
        if (round == rounds)
            run.stop();
    });
    // An interrupt ends the run the same way as the last round does, so the table of what was
    // gathered still appears.
    QObject::connect(&context.interrupt, &Interrupt::interrupted, &run, &TraceRoundsRun::stop);
    co_await run.exec();
    writeRound(run.rounds());
    QList<QStringList> rows;
    for (int ttl = 1; ttl <= request.hops; ++ttl)
        rows << hopRow(ttl, run.hop(ttl));
    context.out.note(QString());
    context.out.note(Printer::table({QStringLiteral("Hop"), QStringLiteral("Address"), QStringLiteral("Loss"),
                                     QStringLiteral("Sent"), QStringLiteral("Last"), QStringLiteral("Avg"),
                                     QStringLiteral("Best"), QStringLiteral("Worst"), QStringLiteral("StDev")},
                                    rows));
}

QCoro::Task<int> run(const CommandContext& context)
{
    if (context.arguments.positionalArguments().size() != 1)
        co_return context.usageError(QStringLiteral("trace takes one HOST"));
    const QString host = context.arguments.positionalArguments().first();
    bool hopsOk = false, repeatOk = false;
    const int maxHops = context.arguments.value(maxHopsOption).toInt(&hopsOk);
    const int rounds = context.arguments.value(repeatOption).toInt(&repeatOk);
    // 0 and 256 hops are refused, as is text that is no number; 0 rounds is valid and skips
    // repeatRounds().
    if (!hopsOk || maxHops < 1 || maxHops > 255 || !repeatOk || rounds < 0)
        co_return context.usageError(QStringLiteral("--max-hops from 1 to 255, --repeat from 0"));

    LinuxIcmpEcho icmp;
    if (!echoAllowed(context, icmp))
        co_return ExitNoPrivilege;
    LinuxResolver resolver;
    const std::optional<IpAddress> target = co_await echoTarget(context, resolver, host);
    if (!target)
        co_return ExitNothingFound;
    context.out.note(QStringLiteral("Tracing route to %1 [%2], at most %3 hops:")
                         .arg(host, target->toString())
                         .arg(maxHops));
    EchoRequest request;
    request.address = *target;
    request.data = QByteArray(32, ' ');
    bool reached = false;
    std::vector<HopStatistics> hops = co_await firstPass(context, icmp, request, maxHops, &reached);
    // hops is given away here and must not be read afterwards. It is empty when an interrupt came
    // before the first reply.
    if (rounds > 0 && !hops.empty() && !context.interrupt.happened())
        co_await repeatRounds(context, icmp, request, std::move(hops), rounds);
    if (context.interrupt.happened())
        co_return ExitInterrupted;
    co_return reached ? ExitSuccess : ExitNothingFound;
}

} // namespace

Command traceCommand()
{
    return {QStringLiteral("trace"), QStringLiteral("HOST [--max-hops N] [--repeat N]"),
            QStringLiteral("Shows the routers on the way to a host."), addOptions, run};
}
