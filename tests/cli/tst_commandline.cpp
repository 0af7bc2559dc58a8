#include "cli/commandrun.h"
#include "sockets/localtimeserver.h"
#include "support/environment.h"
#include "support/privatenetwork.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

// The command line against real peers in a network namespace of the test's
// own: only lo, a hosts file of its own, and a resolv.conf naming 127.0.0.1,
// where no name server answers, so that no query can leave. The program
// runs as a child process and sees the same namespace and files.
namespace {

const QByteArray hostsFile = "127.0.0.1\tlocalhost\n"
                             "::1\tlocalhost ip6-localhost\n"
                             "fd00:200:3::2\tsix.test\n";
const QByteArray resolvConf = "nameserver 127.0.0.1\n";
QString privateFilesFailure = QStringLiteral("no private network");

// dnsmasq on 127.0.0.2:53, with the MX records the test asks for and no
// upstream server.
const QString dnsmasqAddress = QStringLiteral("127.0.0.2");

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

    void requirePrivateFiles()
    {
        requireEnvironment(Need::PrivateNetwork);
        if (!privateFilesFailure.isEmpty())
            QSKIP(qPrintable(privateFilesFailure));
    }

private Q_SLOTS:
    void usageAndExitCodes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stderrHolds");
        QTest::newRow("unknown command") << QStringList{"bounce"} << 2 << "unknown command \"bounce\"";
        QTest::newRow("no host") << QStringList{"ping"} << 2 << "Usage: halvix ping HOST";
        QTest::newRow("count no number") << QStringList{"ping", "127.0.0.1", "-c", "x"} << 2 << "Usage: halvix ping";
        QTest::newRow("unknown option") << QStringList{"scan", "127.0.0.1", "--fast"} << 2 << "Unknown option 'fast'";
        QTest::newRow("prefix too long") << QStringList{"calc", "10.0.0.1/33"} << 2 << "Usage: halvix calc";
        QTest::newRow("IPv6 prefix too long") << QStringList{"calc", "2001:db8::/129"} << 2 << "no IPv4 address";
        QTest::newRow("bad range") << QStringList{"sweep", "10.0.0"} << 2 << "Usage: halvix sweep";
        QTest::newRow("network too large") << QStringList{"sweep", "10.0.0.0/15"} << 2 << "/16 to /32";
        QTest::newRow("bad port") << QStringList{"listen", "65536"} << 2 << "Usage: halvix listen";
    }
    void usageAndExitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, stderrHolds);
        const CommandRun run = runCommand(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(QString::fromUtf8(run.err).contains(stderrHolds), run.err.constData());
        QVERIFY(run.out.isEmpty());
    }

    void everyCommandHasItsHelp()
    {
        const CommandRun list = runCommand({QStringLiteral("help")});
        QCOMPARE(list.exitCode, 0);
        const QStringList commands{"ping", "trace", "sweep", "online", "scan", "listen", "resolve", "whois",
                                   "mx", "time", "connections", "stats", "config", "interfaces", "calc", "convert"};
        for (const QString& command : commands) {
            QVERIFY2(list.out.contains("  " + command.toLatin1() + ' '), qPrintable(command));
            const CommandRun help = runCommand({command, QStringLiteral("--help")});
            QCOMPARE(help.exitCode, 0);
            QVERIFY2(help.out.startsWith("Usage: halvix " + command.toLatin1()), help.out.constData());
            QVERIFY(help.out.contains("--json"));
        }
    }

    void calc_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QVariantMap>("fields");
        QTest::newRow("IPv4 /22 in /24s")
            << QStringList{"calc", "10.1.2.3/22", "--subnets", "24"}
            << QVariantMap{{"network", "10.1.0.0"}, {"last", "10.1.3.255"}, {"mask", "255.255.252.0"},
                           {"addresses", "1024"}, {"hosts", 1022}, {"subnet_count", "4"},
                           {"subnets", QStringList{"10.1.0.0/24", "10.1.1.0/24", "10.1.2.0/24", "10.1.3.0/24"}}};
        QTest::newRow("IPv4 /32") << QStringList{"calc", "192.0.2.7/32"}
                                  << QVariantMap{{"network", "192.0.2.7"}, {"addresses", "1"}, {"hosts", 1}};
        QTest::newRow("IPv6 /0") << QStringList{"calc", "::/0"}
                                 << QVariantMap{{"last", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
                                                {"addresses", "340282366920938463463374607431768211456"}};
        QTest::newRow("IPv6 host bits set") << QStringList{"calc", "2001:db8::1:2/112"}
                                            << QVariantMap{{"network", "2001:db8::1:0"}, {"last", "2001:db8::1:ffff"},
                                                           {"addresses", "65536"}};
        QTest::newRow("IPv6 /32 in /48s: the count and the first 1024")
            << QStringList{"calc", "2001:db8::/32", "--subnets", "48"}
            << QVariantMap{{"subnet_count", "65536"}, {"subnet_prefix", 48}};
    }
    void calc()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QVariantMap, fields);
        const CommandRun run = runCommand(arguments + QStringList{"--json"});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject result = run.json().object();
        for (auto field = fields.cbegin(); field != fields.cend(); ++field)
            QCOMPARE(result.value(field.key()), QJsonValue::fromVariant(field.value()));
        if (result.contains("subnets") && result.value("subnet_count").toString() == "65536") {
            const QJsonArray subnets = result.value("subnets").toArray();
            QCOMPARE(subnets.size(), 1024);
            QCOMPARE(subnets.first().toString(), QStringLiteral("2001:db8::/48"));
            QCOMPARE(subnets.last().toString(), QStringLiteral("2001:db8:3ff::/48"));
        }
    }

    void convert_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("dotted");
        QTest::addColumn<double>("longValue");
        QTest::addColumn<QString>("addressClass");
        QTest::newRow("dotted to Long") << "192.168.0.1" << "192.168.0.1" << 16820416.0 << "C";
        QTest::newRow("Long to dotted") << "16820416" << "192.168.0.1" << 16820416.0 << "C";
        QTest::newRow("class A") << "10.0.0.1" << "10.0.0.1" << 16777226.0 << "A";
    }
    void convert()
    {
        QFETCH(QString, value);
        QFETCH(QString, dotted);
        QFETCH(double, longValue);
        QFETCH(QString, addressClass);
        const CommandRun run = runCommand({"convert", value, "--json"});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject result = run.json().object();
        QCOMPARE(result.value("dotted").toString(), dotted);
        QCOMPARE(result.value("long").toDouble(), longValue);
        QCOMPARE(result.value("class").toString(), addressClass);
    }

    void pingThreeRepliesAsJsonLines()
    {
        requireEnvironment(Need::PrivateNetwork | Need::Icmp);
        const CommandRun run = runCommand({"ping", "127.0.0.1", "-c", "3", "--json"});
        QCOMPARE(run.exitCode, 0);
        const QList<QJsonObject> lines = run.jsonLines();
        QCOMPARE(lines.size(), 4);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(lines[i].value("type").toString(), QStringLiteral("reply"));
            QCOMPARE(lines[i].value("seq").toInt(), i + 1);
            QCOMPARE(lines[i].value("status").toString(), QStringLiteral("success"));
            QCOMPARE(lines[i].value("address").toString(), QStringLiteral("127.0.0.1"));
            QCOMPARE(lines[i].value("ttl").toInt(), 64);
            QCOMPARE(lines[i].value("bytes").toInt(), 32);
            QVERIFY(lines[i].value("time_ms").isDouble());
        }
        QCOMPARE(lines[3].value("type").toString(), QStringLiteral("summary"));
        QCOMPARE(lines[3].value("sent").toInt(), 3);
        QCOMPARE(lines[3].value("received").toInt(), 3);
        QCOMPARE(lines[3].value("loss_percent").toDouble(), 0.0);
    }

    // The name is asked of the private hosts file and of 127.0.0.1, where
    // nothing answers: exit 1 with the name.
    void aHostThatDoesNotResolve()
    {
        requirePrivateFiles();
        const CommandRun run = runCommand({"ping", "nowhere.test", "-c", "1"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("halvix: nowhere.test: host not found\n"));
        const CommandRun resolved = runCommand({"resolve", "six.test", "--json"});
        QCOMPARE(resolved.exitCode, 0);
        QCOMPARE(resolved.json().object().value("addresses").toArray(), QJsonArray{"fd00:200:3::2"});
    }

    // Ports opened here on 127.0.0.1, and nothing else in the namespace.
    void scanFindsTheOpenedPorts()
    {
        requireEnvironment(Need::PrivateNetwork);
        QTcpServer first, second;
        QVERIFY(first.listen(QHostAddress::LocalHost, 2201));
        QVERIFY(second.listen(QHostAddress::LocalHost, 2999));
        const CommandRun run = runCommand({"scan", "127.0.0.1", "-p", "2000-3000", "--json"});
        QCOMPARE(run.exitCode, 0);
        const QList<QJsonObject> lines = run.jsonLines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], (QJsonObject{{"type", "port"}, {"port", 2201}, {"state", "open"}}));
        QCOMPARE(lines[1], (QJsonObject{{"type", "port"}, {"port", 2999}, {"state", "open"}}));
        QCOMPARE(lines[2].value("open").toInt(), 2);
        QCOMPARE(lines[2].value("address").toString(), QStringLiteral("127.0.0.1"));

        const CommandRun none = runCommand({"scan", "127.0.0.1", "-p", "3001-3100"});
        QCOMPARE(none.exitCode, 1);

        // Over IPv6, the port opened on ::1 alone.
        QTcpServer six;
        if (!six.listen(QHostAddress::LocalHostIPv6, 2500))
            QSKIP("this namespace has no IPv6 loopback");
        const QList<QJsonObject> ipv6 = runCommand({"scan", "::1", "-p", "2000-3000", "--json"}).jsonLines();
        QCOMPARE(ipv6.size(), 2);
        QCOMPARE(ipv6[0], (QJsonObject{{"type", "port"}, {"port", 2500}, {"state", "open"}}));
        QCOMPARE(ipv6[1].value("address").toString(), QStringLiteral("::1"));
    }

    void listenLogsADatagram()
    {
        requireEnvironment(Need::PrivateNetwork);
        QProcess listener;
        listener.start(QStringLiteral(HALVIX_PROGRAM), {"listen", "4321", "--udp", "--count", "1", "--json"});
        QVERIFY(listener.waitForStarted());
        // Until the listener has its socket, datagrams go nowhere: one is
        // sent every 100 ms, each from a socket of its own, until one is
        // taken.
        quint16 senderPort = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                if (listener.state() == QProcess::NotRunning)
                    return true;
                QUdpSocket sender;
                sender.bind(QHostAddress::LocalHost);
                senderPort = sender.localPort();
                sender.writeDatagram("hello\n", QHostAddress::LocalHost, 4321);
                return listener.waitForFinished(100);
            }(),
            10000);
        QVERIFY2(listener.exitCode() == 0, listener.readAllStandardError().constData());
        const QJsonObject record = QJsonDocument::fromJson(listener.readAllStandardOutput().split('\n').first()).object();
        QCOMPARE(record.value("type").toString(), QStringLiteral("datagram"));
        QCOMPARE(record.value("from").toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(record.value("from_port").toInt(), senderPort);
        QCOMPARE(record.value("data").toString(), QStringLiteral("hello\u240a"));
    }

    void connectionsHoldTheTestsListener()
    {
        requireEnvironment(Need::PrivateNetwork);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 2345));
        const CommandRun run = runCommand({"connections", "--json"});
        QCOMPARE(run.exitCode, 0);
        const QJsonArray rows = run.json().array();
        const QJsonObject listener{{"local_address", "127.0.0.1"},
                                   {"local_port", 2345},
                                   {"remote_address", "0.0.0.0"},
                                   {"remote_port", 0},
                                   {"state", "listen"}};
        QVERIFY2(rows.contains(listener), run.out.constData());
    }

    void whoisAsksTheLocalServer()
    {
        requireEnvironment(Need::PrivateNetwork);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QByteArray asked;
        connect(&server, &QTcpServer::newConnection, &server, [&] {
            QTcpSocket* client = server.nextPendingConnection();
            connect(client, &QTcpSocket::readyRead, client, [&asked, client] {
                asked += client->readAll();
                if (asked.endsWith("\r\n")) {
                    client->write("Domain Name: EXAMPLE.TEST\r\nRegistrar: Lab\r\n");
                    client->disconnectFromHost();
                }
            });
        });
        const CommandRun run = runCommand(
            {"whois", "example.test", "--server", "127.0.0.1:" + QString::number(server.serverPort()), "--json"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(asked, QByteArray("example.test\r\n"));
        const QJsonObject result = run.json().object();
        QCOMPARE(result.value("answer").toString(), QStringLiteral("Domain Name: EXAMPLE.TEST\r\nRegistrar: Lab\r\n"));
        QCOMPARE(result.value("server").toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(result.value("error"), QJsonValue());

        server.close();
        const CommandRun refused = runCommand({"whois", "example.test", "--server", "127.0.0.1:43"});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains("could not reach the whois server 127.0.0.1 on port 43"), refused.err.constData());
    }

    // Without --set the clock is only read: the server's time and the offset.
    void timeOfTheLocalServer()
    {
        requireEnvironment(Need::PrivateNetwork | Need::Root);
        LocalTimeServer server;
        QVERIFY2(server.listen(), qPrintable(server.errorString()));
        // 2030-01-01 00:00:00 UTC in seconds since 1900.
        server.pieces = {QByteArray::fromHex("f4865700")};
        const CommandRun run = runCommand({"time", "127.0.0.1", "--json"});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject result = run.json().object();
        QCOMPARE(result.value("time").toString(), QStringLiteral("2030-01-01T00:00:00Z"));
        QCOMPARE(result.value("port").toInt(), 37);
        const double expected = QDateTime::currentDateTimeUtc().msecsTo(QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC)) / 1000.0;
        QVERIFY(qAbs(result.value("offset_seconds").toDouble() - expected) < 5);
        QVERIFY(!result.contains("set"));
    }

    void mxOfDnsmasq()
    {
        requireEnvironment(Need::PrivateNetwork | Need::Root);
        QProcess dnsmasq;
        dnsmasq.start(QStringLiteral("/usr/sbin/dnsmasq"),
                      {"--keep-in-foreground", "--conf-file=/dev/null", "--pid-file=", "--user=root", "--no-resolv",
                       "--no-hosts", "--port=53", "--listen-address=" + dnsmasqAddress, "--bind-interfaces",
                       "--mx-host=two.test,mx10.two.test,10", "--mx-host=two.test,mx20.two.test,20"});
        if (!dnsmasq.waitForStarted())
            QSKIP(qPrintable(QStringLiteral("dnsmasq cannot start: ") + dnsmasq.errorString()));
        QTest::qWait(300);
        const CommandRun run = runCommand({"mx", "two.test", "--server", dnsmasqAddress, "--json"});
        dnsmasq.kill();
        dnsmasq.waitForFinished();
        QCOMPARE(run.exitCode, 0);
        const QJsonObject result = run.json().object();
        QCOMPARE(result.value("best").toString(), QStringLiteral("mx10.two.test"));
        QJsonArray records = result.value("records").toArray();
        QCOMPARE(records.size(), 2);
        QVERIFY(records.contains(QJsonObject{{"preference", 10}, {"exchange", "mx10.two.test"}}));
        QVERIFY(records.contains(QJsonObject{{"preference", 20}, {"exchange", "mx20.two.test"}}));
    }

    // The readers of the system: every field a script reads is there, lo
    // among the interfaces.
    void statsConfigAndInterfaces()
    {
        requireEnvironment(Need::PrivateNetwork);
        const QJsonObject stats = runCommand({"stats", "--json"}).json().object();
        QVERIFY(stats.value("tcp").toObject().contains("ActiveOpens"));
        QVERIFY(stats.value("ip").toObject().value("DefaultTTL").isDouble());
        const QJsonObject config = runCommand({"config", "--json"}).json().object();
        const QJsonObject lo = config.value("adapters").toArray().first().toObject();
        QCOMPARE(lo.value("description").toString(), QStringLiteral("lo"));
        QCOMPARE(lo.value("addresses").toArray().first().toObject().value("address").toString(), QStringLiteral("127.0.0.1"));
        if (!lo.value("ipv6_addresses").toArray().isEmpty())
            QCOMPARE(lo.value("ipv6_addresses").toArray().first(), QJsonValue(QJsonObject{{"address", "::1"}, {"prefix", 128}}));
        const QJsonArray interfaces = runCommand({"interfaces", "--json"}).json().array();
        QCOMPARE(interfaces.first().toObject().value("name").toString(), QStringLiteral("lo"));
        QCOMPARE(interfaces.first().toObject().value("status").toString(), QStringLiteral("up"));
    }

    // As nobody, with ping sockets closed and no probe helper allowed, ping
    // exits 3 with the windows' message.
    void noIcmpRightAsNobody()
    {
        requireEnvironment(Need::PrivateNetwork | Need::Root);
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("setpriv is missing");
        QVERIFY(writeNetworkSetting(QStringLiteral("/proc/sys/net/ipv4/ping_group_range"), "1 0"));
        // A copy nobody may run, beside a helper without its capability.
        QTemporaryDir folder;
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                 | QFileDevice::ReadOther | QFileDevice::ExeOther
                                                 | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
        const QString program = folder.filePath(QStringLiteral("halvix"));
        QVERIFY(QFile::copy(QStringLiteral(HALVIX_PROGRAM), program));
        QVERIFY(QFile::copy(QFileInfo(QStringLiteral(HALVIX_PROGRAM)).dir().filePath("halvix-icmp-helper"),
                            folder.filePath(QStringLiteral("halvix-icmp-helper"))));
        const CommandRun run = runCommand({"--reuid=nobody", "--regid=nogroup", "--clear-groups", program, "ping",
                                           "127.0.0.1", "-c", "1"},
                                          QStandardPaths::findExecutable(QStringLiteral("setpriv")));
        writeNetworkSetting(QStringLiteral("/proc/sys/net/ipv4/ping_group_range"), "0 2147483647");
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.err.startsWith("halvix: Permission denied"), run.err.constData());
        QVERIFY2(run.err.contains("setcap cap_net_raw+ep " + folder.filePath("halvix-icmp-helper").toLocal8Bit()),
                 run.err.constData());
        QVERIFY(run.err.contains("ping_group_range"));
    }
};

int main(int argc, char* argv[])
{
    if (enterPrivateNetwork().isEmpty())
        privateFilesFailure = usePrivateSystemFiles(
            {{QStringLiteral("/etc/hosts"), hostsFile}, {QStringLiteral("/etc/resolv.conf"), resolvConf}});
    QCoreApplication app(argc, argv);
    TestCommandLine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commandline.moc"
