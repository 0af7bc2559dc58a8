#include "core/runtimeerror.h"
#include "platform/helperprocess.h"
#include "platform/icmp/helpericmpecho.h"

#include <QCoroTask>
#include <QRegularExpression>
#include <QTest>

#include <csignal>

// The probe helper alone, through its pipes, and the program's side of it
// (HelperIcmpEcho). Sending needs the raw socket, which the helper opens
// only as root or with its capability; without it the tests skip.
class TestIcmpHelper : public QObject
{
    Q_OBJECT

    HelperProcess helper;

    void startHelper()
    {
        const QString greeting = helper.start();
        if (greeting != QLatin1String("ready"))
            QSKIP(qPrintable(QStringLiteral("the helper cannot send: ") + greeting));
    }

private Q_SLOTS:
    void cleanup()
    {
        helper.process.kill();
        helper.process.waitForFinished();
    }

    void answersAnEchoFromLoopbackWithItsFields()
    {
        startHelper();
        helper.write("echo 7 127.0.0.1 64 56 2700\n");
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^7 reply 127\\.0\\.0\\.1 (\\d+) 64 56$"))
                                              .match(helper.readLine());
        QVERIFY2(m.hasMatch(), qPrintable(m.captured()));
        QVERIFY(m.captured(1).toInt() < 2700000);
        // Two requests under one identifier: the second is refused while
        // the first is out, and the first still comes back.
        helper.write("echo 8 127.0.0.1 64 0 2700\necho 8 127.0.0.1 64 0 2700\n");
        QCOMPARE(helper.readLine(), QStringLiteral("error 8 duplicate-id"));
        QVERIFY(helper.readLine().startsWith(QLatin1String("8 reply 127.0.0.1 ")));
    }

    // An IPv6 address goes in the same field, and its answer names it as
    // inet_ntop writes it.
    void answersAnIpv6Echo()
    {
        startHelper();
        helper.write("echo 7 0:0::1 64 56 2700\n");
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^7 reply ::1 (\\d+) 64 56$")).match(helper.readLine());
        QVERIFY2(m.hasMatch(), qPrintable(m.captured()));
        QVERIFY(m.captured(1).toInt() < 2700000);
    }

    // Only numeric requests of the fixed form are taken; each refusal is one
    // line, and the helper goes on serving.
    void refusesWhatIsNotAnEchoRequest_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("host name") << QByteArray("echo 1 localhost 64 0 1000") << "error 1 malformed";
        QTest::newRow("path") << QByteArray("echo 1 /etc/passwd 64 0 1000") << "error 1 malformed";
        QTest::newRow("non-numeric TTL") << QByteArray("echo 2 127.0.0.1 sixty-four 0 1000") << "error 2 malformed";
        QTest::newRow("non-numeric identifier") << QByteArray("echo x 127.0.0.1 64 0 1000") << "error - malformed";
        QTest::newRow("signed size") << QByteArray("echo 3 127.0.0.1 64 +1 1000") << "error 3 malformed";
        QTest::newRow("oversized data") << QByteArray("echo 3 127.0.0.1 64 65508 1000") << "error 3 malformed";
        QTest::newRow("TTL 0") << QByteArray("echo 4 127.0.0.1 0 0 1000") << "error 4 malformed";
        QTest::newRow("time limit past a minute") << QByteArray("echo 4 127.0.0.1 64 0 60001") << "error 4 malformed";
        QTest::newRow("identifier past 32 bits") << QByteArray("echo 4294967296 127.0.0.1 64 0 1000") << "error - malformed";
        QTest::newRow("truncated") << QByteArray("echo 5 127.0.0.1 64") << "error 5 malformed";
        QTest::newRow("extra field") << QByteArray("echo 5 127.0.0.1 64 0 1000 1") << "error 5 malformed";
        QTest::newRow("two spaces") << QByteArray("echo 5  127.0.0.1 64 0 1000") << "error 5 malformed";
        QTest::newRow("another command") << QByteArray("exec 6 127.0.0.1 64 0 1000") << "error - malformed";
        QTest::newRow("empty") << QByteArray() << "error - malformed";
        QTest::newRow("NUL inside") << QByteArray("echo 6 127.0.0.1\0 64 0 1000", 27) << "error 6 malformed";
        QTest::newRow("over-long") << QByteArray(4000, 'a') << "error - too-long";
        QTest::newRow("at the line limit") << QByteArray(128, 'a') << "error - too-long";
        QTest::newRow("just below the line limit") << QByteArray(127, 'a') << "error - malformed";
        QTest::newRow("IPv6 with a zone") << QByteArray("echo 7 fe80::1%lo 64 0 1000") << "error 7 malformed";
        QTest::newRow("IPv6 with two gaps") << QByteArray("echo 7 1::2::3 64 0 1000") << "error 7 malformed";
        QTest::newRow("IPv6 past 45 characters")
            << QByteArray("echo 7 0000:0000:0000:0000:0000:0000:0000:00001 64 0 1000") << "error 7 malformed";
        QTest::newRow("IPv6 zone 0") << QByteArray("echo 7 fe80::1%0 64 0 1000") << "error 7 malformed";
        QTest::newRow("IPv6 zone past 32 bits") << QByteArray("echo 7 fe80::1%4294967296 64 0 1000") << "error 7 malformed";
        QTest::newRow("IPv4 with a zone") << QByteArray("echo 7 127.0.0.1%1 64 0 1000") << "error 7 malformed";
        QTest::newRow("IPv6 in brackets") << QByteArray("echo 7 [::1] 64 0 1000") << "error 7 malformed";
    }
    void refusesWhatIsNotAnEchoRequest()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, refusal);
        startHelper();
        helper.write(line + "\necho 9 127.0.0.1 64 0 2700\n");
        QCOMPARE(helper.readLine(), refusal);
        QVERIFY(helper.readLine().startsWith(QLatin1String("9 reply 127.0.0.1 ")));
    }

    // It ends when its input closes, refusing a line the end cut short.
    void endsWhenItsInputCloses()
    {
        startHelper();
        helper.write("echo 1 127.0.0.1 64 0 1000");
        helper.process.closeWriteChannel();
        QCOMPARE(helper.readLine(), QStringLiteral("error - malformed"));
        QVERIFY(helper.process.waitForFinished(10000));
        QCOMPARE(helper.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.process.exitCode(), 0);
    }

    // The program's side: a reply as the windows get it, and a helper that
    // died is started anew by the next request.
    void programGetsRepliesThroughTheHelper()
    {
        startHelper();
        HelperIcmpEcho echo(QStringLiteral(HALVIX_ICMP_HELPER));
        const auto ping = [&echo] {
            return QCoro::waitFor(echo.sendEcho(Ipv4Address::fromOctets(127, 0, 0, 1), QByteArray(32, ' '), 64,
                                                std::chrono::milliseconds(2700), nullptr));
        };
        std::optional<EchoReply> reply = ping();
        QVERIFY(reply);
        QCOMPARE(reply->address, Ipv4Address::fromOctets(127, 0, 0, 1));
        QCOMPARE(reply->status, EchoStatus::Success);
        QCOMPARE(int(reply->dataSize), 32);
        QCOMPARE(int(reply->ttl), 64);

        const qint64 first = echo.processId();
        QVERIFY(first > 0);
        ::kill(pid_t(first), SIGKILL);
        QTRY_COMPARE(echo.processId(), 0);
        reply = ping();
        QVERIFY(reply && reply->status == EchoStatus::Success);
        QVERIFY(echo.processId() != first);
    }

    void programGetsIpv6RepliesThroughTheHelper()
    {
        startHelper();
        HelperIcmpEcho echo(QStringLiteral(HALVIX_ICMP_HELPER));
        const IpAddress loopback = IpAddress::parse(QStringLiteral("::1")).value();
        const std::optional<EchoReply> reply =
            QCoro::waitFor(echo.sendEcho(loopback, QByteArray(32, ' '), 64, std::chrono::milliseconds(2700), nullptr));
        QVERIFY(reply);
        QCOMPARE(reply->address, loopback);
        QCOMPARE(reply->status, EchoStatus::Success);
        QCOMPARE(int(reply->dataSize), 32);
        QCOMPARE(int(reply->ttl), 64);
    }

    void programNamesTheHelperWhenItCannotSend()
    {
        HelperIcmpEcho echo(QStringLiteral("/nonexistent/halvix-icmp-helper"));
        try {
            echo.ensureAccess();
            QFAIL("no refusal");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), 70);
            QVERIFY2(e.description().contains(
                         QLatin1String("setcap cap_net_raw+ep /nonexistent/halvix-icmp-helper")),
                     qPrintable(e.description()));
            QVERIFY(e.description().contains(QLatin1String("net.ipv4.ping_group_range")));
        }
    }
};

QTEST_MAIN(TestIcmpHelper)
#include "tst_icmphelper.moc"
