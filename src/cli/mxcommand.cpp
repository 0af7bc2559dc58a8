#include "cli/mxcommand.h"

#include "cli/exitcode.h"
#include "cli/printer.h"
#include "cli/serveraddress.h"
#include "engine/dns/mxquery.h"
#include "platform/nameservers/linuxnameservers.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString serverOption = QStringLiteral("server");

void addOptions(QCommandLineParser& parser)
{
    parser.addPositionalArgument(QStringLiteral("DOMAIN"), QStringLiteral("The domain whose mail exchangers to list."));
    parser.addOption({serverOption,
                      QStringLiteral("Asks this DNS server (ADDRESS or ADDRESS:PORT); by default the first of "
                                     "/etc/resolv.conf."),
                      QStringLiteral("ADDRESS")});
}

QString errorText(DnsError error)
{
    switch (error) {
    case DnsError::UnwritableName: return QStringLiteral("the domain cannot be put in a DNS query");
    case DnsError::NoSocket: return QStringLiteral("no socket for the server's address");
    case DnsError::SendFailed: return QStringLiteral("the query could not be sent");
    case DnsError::TimedOut: return QStringLiteral("the server did not answer");
    case DnsError::ServerUnreachable: return QStringLiteral("nothing answers DNS on the server");
    case DnsError::OwnerGone: return QStringLiteral("the query was abandoned");
    case DnsError::Malformed: return QStringLiteral("the answer is malformed");
    case DnsError::PointerLoop: return QStringLiteral("the name pointers of the answer form a loop");
    case DnsError::NameNotFound: return QStringLiteral("the domain does not exist");
    case DnsError::Refused: return QStringLiteral("the server refused to answer");
    case DnsError::ServerFailure: return QStringLiteral("the server failed");
    }
    return QStringLiteral("the query failed");
}

QCoro::Task<int> run(const CommandContext& context)
{
    if (context.arguments.positionalArguments().size() != 1)
        co_return context.usageError(QStringLiteral("mx takes one DOMAIN"));
    QString serverText = context.arguments.value(serverOption);
    if (!context.arguments.isSet(serverOption)) {
        const QStringList servers = LinuxNameServers().nameServers();
        if (servers.isEmpty()) {
            context.out.error(QStringLiteral("no name server in /etc/resolv.conf: name one with --server"));
            co_return ExitUsage;
        }
        serverText = servers.first();
    }
    const std::optional<ServerAddress> server = ServerAddress::parse(serverText, 53);
    QHostAddress address;
    if (!server || !address.setAddress(server->host) || address.isBroadcast())
        co_return context.usageError(QStringLiteral("--server takes an IPv4 or IPv6 address, with :PORT if not 53"));

    MxRequest request;
    request.server = address;
    request.port = server->port;
    request.domain = context.arguments.positionalArguments().first();
    const Result<QList<MxRecord>, DnsError> answer = co_await queryMx(request);
    if (!answer) {
        context.out.error(QStringLiteral("%1: %2").arg(request.domain, errorText(answer.error())));
        co_return ExitNothingFound;
    }
    QJsonArray records;
    QList<QStringList> rows;
    for (const MxRecord& record : *answer) {
        records.append(QJsonObject{{"preference", record.preference}, {"exchange", record.exchange}});
        rows << QStringList{QString::number(record.preference), record.exchange};
    }
    const qsizetype best = bestMxRecord(*answer);
    context.out.document(
        QJsonObject{{"domain", request.domain},
                    {"server", address.toString()},
                    {"records", records},
                    {"best", best < 0 ? QJsonValue() : QJsonValue(answer->at(best).exchange)}},
        rows.isEmpty() ? QString() : Printer::table({QStringLiteral("Preference"), QStringLiteral("Exchange")}, rows));
    if (rows.isEmpty())
        context.out.error(QStringLiteral("%1 has no MX record").arg(request.domain));
    co_return rows.isEmpty() ? ExitNothingFound : ExitSuccess;
}

} // namespace

Command mxCommand()
{
    return {QStringLiteral("mx"), QStringLiteral("DOMAIN [--server ADDRESS]"),
            QStringLiteral("Lists the mail exchangers of a domain."), addOptions, run};
}
