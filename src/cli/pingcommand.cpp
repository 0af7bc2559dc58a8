#include "cli/pingcommand.h"

#include "cli/echoaccess.h"
#include "cli/exitcode.h"
#include "cli/interrupt.h"
#include "cli/printer.h"
#include "cli/statusname.h"
#include "engine/echo/echo.h"
#include "icmp/echostatustext.h"
#include "platform/icmp/linuxicmpecho.h"
#include "platform/resolver/linuxresolver.h"

#include <QCommandLineParser>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

void addOptions(QCommandLineParser& parser)
{
    parser.addPositionalArgument(QStringLiteral("HOST"), QStringLiteral("The host name or address to ping."));
    parser.addOption({QStringLiteral("c"), QStringLiteral("Sends COUNT requests (default 4)."), QStringLiteral("COUNT"),
                      QStringLiteral("4")});
    parser.addOption({QStringLiteral("s"), QStringLiteral("Sends SIZE bytes of data (default 32)."),
                      QStringLiteral("SIZE"), QStringLiteral("32")});
    parser.addOption({QStringLiteral("t"), QStringLiteral("Time to live, 1-255 (default 255)."), QStringLiteral("TTL"),
                      QStringLiteral("255")});
    parser.addOption({QStringLiteral("W"), QStringLiteral("Waits SECONDS for each answer (default 2.7)."),
                      QStringLiteral("SECONDS"), QStringLiteral("2.7")});
}

struct Tally
{
    int sent = 0;
    int received = 0;
    std::uint32_t best = 0;
    std::uint32_t worst = 0;
    std::uint64_t total = 0;

    void add(const EchoReply& reply)
    {
        best = received == 0 ? reply.roundTripTime : std::min(best, reply.roundTripTime);
        worst = std::max(worst, reply.roundTripTime);
        total += reply.roundTripTime;
        ++received;
    }
    QJsonObject toJson(const QString& host, const IpAddress& address) const
    {
        QJsonObject summary{{"type", "summary"},
                            {"host", host},
                            {"address", address.toString()},
                            {"sent", sent},
                            {"received", received},
                            {"loss_percent", sent == 0 ? 0.0 : 100.0 * (sent - received) / sent}};
        if (received > 0) {
            summary.insert("min_ms", double(best));
            summary.insert("avg_ms", double(total) / received);
            summary.insert("max_ms", double(worst));
        }
        return summary;
    }
    QString toText(const QString& host) const
    {
        QString text = QStringLiteral("%1: %2 sent, %3 received, %4% lost")
                           .arg(host)
                           .arg(sent)
                           .arg(received)
                           .arg(sent == 0 ? 0 : qRound(100.0 * (sent - received) / sent));
        if (received > 0)
            text += QStringLiteral(", round trip min/avg/max %1/%2/%3 ms")
                        .arg(best)
                        .arg(double(total) / received, 0, 'f', 1)
                        .arg(worst);
        return text;
    }
};

QString replyText(const EchoReply& reply)
{
    if (reply.status != EchoStatus::Success)
        return QStringLiteral("From %1: %2").arg(reply.address.toString(),
                                                 echoStatusText(reply.status, EchoStatusTexts::Long));
    return QStringLiteral("Reply from %1: Bytes = %2 RTT = %3ms TTL = %4")
        .arg(reply.address.toString())
        .arg(reply.dataSize)
        .arg(reply.roundTripTime)
        .arg(reply.ttl);
}

QJsonObject replyJson(int sequence, const EchoReply& reply)
{
    QJsonObject record{{"type", "reply"}, {"seq", sequence}, {"status", statusName(reply.status)}};
    if (reply.status != EchoStatus::TimedOut) {
        record.insert("address", reply.address.toString());
        record.insert("time_ms", double(reply.roundTripTime));
        record.insert("ttl", reply.ttl);
        record.insert("bytes", reply.dataSize);
    }
    return record;
}

QCoro::Task<int> run(const CommandContext& context)
{
    const QCommandLineParser& arguments = context.arguments;
    if (arguments.positionalArguments().size() != 1)
        co_return context.usageError(QStringLiteral("ping takes one HOST"));
    const QString host = arguments.positionalArguments().first();
    bool countOk = false, sizeOk = false, ttlOk = false, waitOk = false;
    const int count = arguments.value(QStringLiteral("c")).toInt(&countOk);
    const int size = arguments.value(QStringLiteral("s")).toInt(&sizeOk);
    const int ttl = arguments.value(QStringLiteral("t")).toInt(&ttlOk);
    const double wait = arguments.value(QStringLiteral("W")).toDouble(&waitOk);
    if (!countOk || count < 1 || !sizeOk || size < 0 || size > IcmpEcho::MaxDataSize || !ttlOk || ttl < 1
        || ttl > 255 || !waitOk || !(wait > 0) || wait > 60)
        co_return context.usageError(
            QStringLiteral("COUNT from 1, SIZE from 0 to %1, TTL from 1 to 255 and SECONDS up to 60")
                .arg(IcmpEcho::MaxDataSize));

    LinuxIcmpEcho icmp;
    if (!echoAllowed(context, icmp))
        co_return ExitNoPrivilege;
    LinuxResolver resolver;
    const std::optional<IpAddress> target = co_await echoTarget(context, resolver, host);
    if (!target)
        co_return ExitNothingFound;

    EchoRequest request;
    request.address = *target;
    request.ttl = std::uint8_t(ttl);
    request.data = QByteArray(size, ' ');
    request.timeout = std::chrono::milliseconds(std::llround(wait * 1000));
    context.out.note(QStringLiteral("Pinging %1 [%2] with %3 bytes of data:").arg(host, target->toString()).arg(size));
    Tally tally;
    QObject owner;
    QObject::connect(&context.interrupt, &Interrupt::interrupted, &owner, [&owner] {
        // The waits bound to the owner are its children: deleting them ends
        // the wait for the answer at once.
        const auto children = owner.children();
        qDeleteAll(children);
    });
    for (int sequence = 1; sequence <= count && !context.interrupt.happened(); ++sequence) {
        ++tally.sent;
        const EchoReply reply = co_await Echo::send(icmp, request, &owner);
        if (context.interrupt.happened()) {
            --tally.sent;
            break;
        }
        if (reply.status == EchoStatus::Success)
            tally.add(reply);
        context.out.record(replyJson(sequence, reply),
                           reply.status == EchoStatus::TimedOut ? QStringLiteral("Request Timeout") : replyText(reply));
        // A second between requests, as ping keeps, cut short by Ctrl+C.
        if (sequence < count)
            co_await context.interrupt.sleepFor(std::chrono::seconds(1));
    }
    if (context.out.json())
        context.out.record(tally.toJson(host, *target), QString());
    else
        context.out.note(QStringLiteral("\n") + tally.toText(host));
    if (context.interrupt.happened())
        co_return ExitInterrupted;
    co_return tally.received > 0 ? ExitSuccess : ExitNothingFound;
}

} // namespace

Command pingCommand()
{
    return {QStringLiteral("ping"), QStringLiteral("HOST [-c COUNT] [-s SIZE] [-t TTL] [-W SECONDS]"),
            QStringLiteral("Sends ICMP echo requests to a host and shows the answers."), addOptions, run};
}
