/*
 * Sends one domain to a whois server and prints the answer, piece by piece as text or whole as one
 * JSON document. run() picks the server, then wires the query's signals to local variables: the
 * answer's bytes, the cut mark and the failure text. These are filled while it awaits exec(), and
 * the code after it turns them into output and the exit code.
 */
#include "cli/whoiscommand.h"

#include "cli/exitcode.h"
#include "cli/interrupt.h"
#include "cli/printer.h"
#include "cli/serveraddress.h"
#include "core/networktext.h"
#include "engine/tcp/eventsocket.h"
#include "engine/whois/whoisquery.h"
#include "platform/connector/epollconnector.h"
#include "platform/resolver/linuxresolver.h"
#include "sockets/frmwhois.h"
#include "sockets/socketerrortext.h"

#include <QCommandLineParser>
#include <QJsonObject>

namespace {

const QString serverOption = QStringLiteral("server");

void addOptions(QCommandLineParser& parser)
{
    parser.addPositionalArgument(QStringLiteral("DOMAIN"), QStringLiteral("The domain to ask about."));
    parser.addOption({serverOption,
                      QStringLiteral("Asks this whois server (HOST or HOST:PORT); by default the one the whois "
                                     "window asks for the domain."),
                      QStringLiteral("S")});
}

QCoro::Task<int> run(const CommandContext& context)
{
    if (context.arguments.positionalArguments().size() != 1)
        co_return context.usageError(QStringLiteral("whois takes one DOMAIN"));
    WhoisRequest request;
    request.domain = context.arguments.positionalArguments().first();
    // Letter case counts, as in the window: ".TR" goes to the general server.
    const FrmWhois::WhoisServer& standard = request.domain.endsWith(QLatin1String(".tr"))
                                                ? FrmWhois::trWhoisServer
                                                : FrmWhois::generalWhoisServer;
    // The option wins over the server chosen by the domain's ending. Port 43 applies when its
    // value names none, and only an unreadable value leaves server empty, since the standard one
    // is always filled in.
    const std::optional<ServerAddress> server = context.arguments.isSet(serverOption)
                                                    ? ServerAddress::parse(context.arguments.value(serverOption), 43)
                                                    : ServerAddress{standard.host, standard.port};
    if (!server)
        co_return context.usageError(QStringLiteral("--server takes HOST or HOST:PORT"));
    request.server = server->host;
    request.port = server->port;

    EpollConnector connector;
    LinuxResolver resolver;
    EventSocket socket(connector, resolver);
    WhoisQuery query(nullptr, socket, request);
    NetworkText text(NetworkText::KeepLineEnds);
    QByteArray answer;
    QString failure;
    bool cut = false;
    // Connected before start(), so a signal sent from within it is not missed. The raw bytes are
    // kept in both modes, because the JSON document and the exit code need them; text goes through
    // one NetworkText for all pieces, which finish() closes below.
    QObject::connect(&query, &WhoisQuery::answerArrived, &query, [&](const QByteArray& bytes) {
        answer += bytes;
        if (!context.out.json())
            std::fputs(qPrintable(text.next(bytes)), stdout);
    });
    QObject::connect(&query, &WhoisQuery::answerCut, &query, [&cut] { cut = true; });
    QObject::connect(&query, &WhoisQuery::failed, &query,
                     [&failure](const SocketFault& fault) { failure = socketErrorText(fault); });
    QObject::connect(&context.interrupt, &Interrupt::interrupted, &query, &WhoisQuery::stop);
    const Result<void, SocketFault> started = query.start();
    // A failed start shares the failure path of the signal and skips exec().
    if (!started)
        failure = socketErrorText(started.error());
    else
        co_await query.exec();
    if (!context.out.json())
        std::fputs(qPrintable(text.finish()), stdout);
    // Empties stdio's buffer so that the answer is out before the messages that follow.
    std::fflush(stdout);
    // Written after a failure too, then with whatever arrived and the reason in "error", which is
    // null otherwise.
    if (context.out.json())
        context.out.document(QJsonObject{{"domain", request.domain},
                                         {"server", request.server},
                                         {"port", request.port},
                                         {"answer", NetworkText::decode(answer, NetworkText::KeepLineEnds)},
                                         {"cut", cut},
                                         {"error", failure.isEmpty() ? QJsonValue() : QJsonValue(failure)}},
                             QString());
    // A cut answer gets a message, yet by itself does not change the exit code.
    if (cut)
        context.out.error(QStringLiteral("the answer was cut at %1 MiB").arg(request.answerLimit / (1024 * 1024)));
    if (context.interrupt.happened())
        co_return ExitInterrupted;
    if (!failure.isEmpty()) {
        context.out.error(QStringLiteral("could not reach the whois server %1 on port %2: %3")
                              .arg(request.server)
                              .arg(request.port)
                              .arg(failure));
        co_return ExitNothingFound;
    }
    // A query that ends without a single byte and without a failure counts as nothing found.
    co_return answer.isEmpty() ? ExitNothingFound : ExitSuccess;
}

} // namespace

Command whoisCommand()
{
    return {QStringLiteral("whois"), QStringLiteral("DOMAIN [--server S]"),
            QStringLiteral("Asks a whois server about a domain."), addOptions, run};
}
