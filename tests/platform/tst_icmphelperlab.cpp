#include "core/runtimeerror.h"
#include "engine/echo/sweeprun.h"
#include "platform/helperprocess.h"
#include "platform/icmp/helpericmpecho.h"
#include "platform/icmp/linuxicmpecho.h"
#include "platform/resolver/linuxresolver.h"
#include "support/environment.h"
#include "support/labtest.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <cstring>
#include <optional>
#include <utility>

namespace {

const QString ChildArgument = QStringLiteral("--sweep-as-child");

// The ways an echo request leaves: the ping socket, the raw socket of the
// process (ping sockets closed to every group), the probe helper.
enum class Way { Ping, Raw, Helper };

// A coroutine of its own rather than a lambda's: a lambda's captures die
// with the timer's copy of it, at the first suspension.
QCoro::Task<> sweepThenQuit(SweepRun* run)
{
    co_await run->exec();
    QCoreApplication::quit();
}

// The child's part: sweeps the lab's 10.200.5.0/24 as the IP scanner does,
// with the echo the program would pick, and prints each host that answered
// with its name ("-" for none), or the refusal.
int sweepAsChild(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    LinuxIcmpEcho echo;
    LinuxResolver resolver;
    Platform platform;
    platform.echo = &echo;
    platform.resolver = &resolver;
    try {
        echo.ensureAccess();
    } catch (const RuntimeError& e) {
        out << "message " << e.description() << '\n';
        return 1;
    }
    SweepRequest request;
    request.prefix = QStringLiteral("10.200.5");
    request.first = 1;
    request.last = 254;
    request.resolveNames = true;
    request.data = QByteArray(32, ' ');
    QObject owner;
    SweepRun run(&owner, platform, request);
    QMap<QString, QString> found;
    QObject::connect(&run, &SweepRun::replied, [&found](const QString& address) { found[address]; });
    QObject::connect(&run, &SweepRun::named, [&found](const QString& address, const QString& name) {
        if (found.contains(address))
            found[address] = name;
    });
    QTimer::singleShot(0, &app, [&run] { sweepThenQuit(&run); });
    app.exec();
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        out << it.key() << ' ' << (it.value().isEmpty() ? QStringLiteral("-") : it.value()) << '\n';
    return 0;
}

} // namespace

Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(std::optional<EchoStatus>)

// The probe helper in the lab: what routers and silent hosts make of its
// requests, its limit of requests in flight, and the sweep of a user
// without any right of his own, through the helper alone.
class TestIcmpHelperLab : public QObject
{
    Q_OBJECT

    HelperProcess helper;
    bool router2Silenced = false;

    void startHelper()
    {
        requireEnvironment(Need::Lab);
        QCOMPARE(helper.start(), QStringLiteral("ready"));
    }

private Q_SLOTS:
    void cleanup()
    {
        if (std::exchange(router2Silenced, false))
            QVERIFY(Lab::runScript(QStringLiteral("lab-switch.sh"), {QStringLiteral("router2-silent"), QStringLiteral("off")}));
        helper.process.kill();
        helper.process.waitForFinished();
        if (Lab::unavailableReason().isEmpty())
            QVERIFY(Lab::setPingGroupRange(QStringLiteral("0 2147483647")));
    }

    void reportsWhatTheNetworkAnswers()
    {
        startHelper();
        QElapsedTimer clock;
        clock.start();
        helper.write("echo 1 10.200.9.9 64 0 500\n"
                     "echo 2 10.200.3.2 1 0 2700\n"
                     "echo 3 10.200.4.2 64 0 2700\n"
                     "echo 4 10.200.3.2 64 16 2700\n");
        QMap<QString, QString> lines;
        for (int i = 0; i < 4; ++i) {
            const QString line = helper.readLine();
            lines[line.section(u' ', 0, 0)] = line;
        }
        QVERIFY(clock.elapsed() >= 500);
        QCOMPARE(lines.value(QStringLiteral("1")), QStringLiteral("1 timeout 0.0.0.0 0 0 0"));
        const auto matches = [&lines](const char* id, const char* pattern) {
            const QString line = lines.value(QLatin1String(id));
            const bool ok = QRegularExpression(QLatin1String(pattern)).match(line).hasMatch();
            if (!ok)
                qWarning() << line;
            return ok;
        };
        // Router 1 says the TTL ran out; router 2 rejects 10.200.4.2; the
        // target two routers away answers with 64 - 2.
        QVERIFY(matches("2", "^2 ttl-expired 10\\.200\\.1\\.1 \\d+ \\d+ 0$"));
        QVERIFY(matches("3", "^3 host-unreachable 10\\.200\\.\\d+\\.\\d+ \\d+ \\d+ 0$"));
        QVERIFY(matches("4", "^4 reply 10\\.200\\.3\\.2 \\d+ 62 16$"));
    }

    // What the network answers an IPv6 echo request, the same through
    // every way a request can leave: the reply of a host three hops away
    // and of a neighbour by its link-local address,
    // the hop limit running out at router 1, a rejected host, a router
    // without a route, and hops that stay silent.
    void ipv6AnswersEveryWay_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("hopLimit");
        QTest::addColumn<bool>("silenceRouter2");
        // Nothing for a time-out.
        QTest::addColumn<std::optional<EchoStatus>>("status");
        QTest::addColumn<QString>("from");
        // The answer's hop limit; -1 when it does not matter.
        QTest::addColumn<int>("replyHopLimit");

        const std::pair<Way, const char*> ways[] = {{Way::Ping, "ping socket"}, {Way::Raw, "raw socket"},
                                                    {Way::Helper, "helper"}};
        for (const auto& [way, name] : ways) {
            const auto row = [name = name](const char* what) -> QTestData& { return QTest::addRow("%s: %s", name, what); };
            row("loopback") << way << QStringLiteral("::1") << 64 << false << std::optional(EchoStatus::Success)
                            << QStringLiteral("::1") << 64;
            row("link-local, with its interface")
                << way << Lab::Ipv6::Router1LinkLocal << 64 << false << std::optional(EchoStatus::Success) << Lab::Ipv6::Router1LinkLocal
                << 64;
            row("three hops away") << way << Lab::Ipv6::Target << 64 << false << std::optional(EchoStatus::Success) << Lab::Ipv6::Target
                                   << 62;
            row("hop limit 1") << way << Lab::Ipv6::Target << 1 << false << std::optional(EchoStatus::TtlExpiredTransit)
                               << Lab::Ipv6::Router1 << -1;
            row("rejected host") << way << Lab::Ipv6::Rejected << 64 << false
                                 << std::optional(EchoStatus::DestinationHostUnreachable) << Lab::Ipv6::Router2 << -1;
            row("no route") << way << Lab::Ipv6::NoRoute << 64 << false << std::optional(EchoStatus::DestinationNetUnreachable)
                            << Lab::Ipv6::Router1 << -1;
            row("silent hop") << way << Lab::Ipv6::Target << 2 << true << std::optional<EchoStatus>() << QString() << -1;
            row("discarded") << way << Lab::Ipv6::Silent << 64 << false << std::optional<EchoStatus>() << QString() << -1;
        }
    }
    void ipv6AnswersEveryWay()
    {
        QFETCH(Way, way);
        QFETCH(QString, target);
        QFETCH(int, hopLimit);
        QFETCH(bool, silenceRouter2);
        QFETCH(std::optional<EchoStatus>, status);
        QFETCH(QString, from);
        QFETCH(int, replyHopLimit);
        requireEnvironment(Need::Lab);
        if (silenceRouter2) {
            router2Silenced = true;
            QVERIFY(Lab::runScript(QStringLiteral("lab-switch.sh"), {QStringLiteral("router2-silent"), QStringLiteral("on")}));
        }
        QVERIFY(Lab::setPingGroupRange(way == Way::Raw ? QStringLiteral("1 0") : QStringLiteral("0 2147483647")));
        LinuxIcmpEcho linux(QStringLiteral("/nonexistent/halvix-icmp-helper"));
        HelperIcmpEcho viaHelper(QStringLiteral(HALVIX_ICMP_HELPER));
        IcmpEcho& echo = way == Way::Helper ? static_cast<IcmpEcho&>(viaHelper) : linux;

        const std::chrono::milliseconds timeout(status ? 2700 : 700);
        QElapsedTimer clock;
        clock.start();
        const std::optional<EchoReply> reply = QCoro::waitFor(
            echo.sendEcho(IpAddress::parse(target).value(), QByteArray(24, ' '), std::uint8_t(hopLimit), timeout, nullptr));
        if (!status) {
            QVERIFY2(!reply, reply ? qPrintable(reply->address.toString()) : "");
            QVERIFY(clock.elapsed() >= timeout.count() - 1);
            return;
        }
        QVERIFY(reply);
        QCOMPARE(reply->status, *status);
        QCOMPARE(reply->address.toString(), from);
        QCOMPARE(int(reply->dataSize), *status == EchoStatus::Success ? 24 : 0);
        if (replyHopLimit >= 0)
            QCOMPARE(int(reply->ttl), replyHopLimit);
    }

    void refusesARequestPastItsLimitInFlight()
    {
        startHelper();
        QByteArray lines;
        for (int id = 1; id <= 257; ++id)
            lines += "echo " + QByteArray::number(id) + " 10.200.9.9 64 0 1000\n";
        helper.write(lines);
        QCOMPARE(helper.readLine(), QStringLiteral("error 257 busy"));
        for (int i = 0; i < 256; ++i)
            QVERIFY(helper.readLine().endsWith(QLatin1String(" timeout 0.0.0.0 0 0 0")));
    }

    // The program holds requests past the helper's limit back until places
    // free, so none of them is refused.
    void programQueuesRequestsPastTheLimit()
    {
        requireEnvironment(Need::Lab);
        HelperIcmpEcho echo(QStringLiteral(HALVIX_ICMP_HELPER));
        const auto sendAll = [&echo]() -> QCoro::Task<int> {
            std::vector<QCoro::Task<std::optional<EchoReply>>> requests;
            for (int i = 0; i < 300; ++i)
                requests.push_back(echo.sendEcho(Ipv4Address::fromOctets(10, 200, 9, 9), QByteArray(), 64,
                                                 std::chrono::milliseconds(300), nullptr));
            int timedOut = 0;
            for (auto& request : requests)
                timedOut += !(co_await request);
            co_return timedOut;
        };
        QCOMPARE(QCoro::waitFor(sendAll()), 300);
    }

    // User nobody, with ping sockets closed to every group and no right to
    // a raw socket, finds the three live hosts: only the helper beside the
    // program can have sent the requests. The build's helper is copied with
    // the program into a folder nobody can enter, and given its capability
    // there, as the package gives it.
    void sweepsAsNobodyThroughTheHelper()
    {
        requireEnvironment(Need::Lab);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(dir.path(), open));
        const QString program = dir.filePath(QStringLiteral("tst_icmphelperlab"));
        const QString helperCopy = dir.filePath(QStringLiteral("halvix-icmp-helper"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        QVERIFY(QFile::copy(QStringLiteral(HALVIX_ICMP_HELPER), helperCopy));
        QVERIFY(QFile::setPermissions(program, open) && QFile::setPermissions(helperCopy, open));
        QCOMPARE(QProcess::execute(QStringLiteral("setcap"), {QStringLiteral("cap_net_raw+ep"), helperCopy}), 0);
        QVERIFY(Lab::setPingGroupRange(QStringLiteral("1 0")));

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                                 QStringLiteral("--clear-groups"), program, ChildArgument});
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
        QCOMPARE(output, QStringLiteral("10.200.5.10 alpha.sweep.lab\n"
                                        "10.200.5.20 bravo.sweep.lab\n"
                                        "10.200.5.30 -\n"));
        QCOMPARE(child.exitCode(), 0);
    }
};

int main(int argc, char** argv)
{
    if (argc == 2 && ChildArgument == QLatin1String(argv[1]))
        return sweepAsChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestIcmpHelperLab test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_icmphelperlab.moc"
