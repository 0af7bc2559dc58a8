#include "fakes/fakeplatform.h"
#include "icmp/frmping.h"
#include "platform/icmpstatus.h"
#include "platform/linuxicmpecho.h"
#include "platform/linuxresolver.h"
#include "icmp/pingwindow.h"
#include "fakes/scripteddialogs.h"
#include "icmp/skipwithouticmp.h"

#include <QRegularExpression>
#include <QTest>

using namespace std::chrono_literals;

namespace {

FakeIcmpEcho::Answer replyIn(std::uint32_t rtt, const QString& from = QStringLiteral("127.0.0.1"))
{
    return {FakeIcmpEcho::reply(from, rtt), 0ms};
}

FakeIcmpEcho::Answer status(std::uint32_t code, const QString& from)
{
    return {FakeIcmpEcho::reply(from, 3, 0, 64, code), 0ms};
}

} // namespace

class TestFrmPing : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakePlatform> fakes;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<ToolRegistry> tools;
    PingWindow p{nullptr};

    void open(const Platform& platform)
    {
        tools = std::make_unique<ToolRegistry>(platform, *dialogs);
        tools->registerTool<FrmPing>(Tool::FrmPing);
        p.w = tools->OpenToolWindow<FrmPing>(Tool::FrmPing);
        QVERIFY(p.w);
    }
    void finishRun() { QTRY_VERIFY_WITH_TIMEOUT(p.idle() && p.cmdPing()->isEnabled(), 15000); }

private Q_SLOTS:
    void init()
    {
        fakes = std::make_unique<FakePlatform>();
        dialogs = std::make_unique<ScriptedDialogs>();
        open(fakes->platform());
    }
    void cleanup()
    {
        delete tools->find(Tool::FrmPing);
        tools.reset();
    }

    void startsWithItsDefaults()
    {
        QCOMPARE(p.w->windowTitle(), QStringLiteral("Ping"));
        QCOMPARE(p.host()->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(p.box("lblPingTimes")->text(), QStringLiteral("4"));
        QCOMPARE(p.box("lblPacketSize")->text(), QStringLiteral("32"));
        QVERIFY(p.idle());
        QVERIFY(p.txtStatus()->isReadOnly());
        QCOMPARE(p.status(), QString());
    }

    void realEchoOfTheLoopbackAddress()
    {
        // The real socket and resolver; a dotted address needs no look-up.
        LinuxIcmpEcho echo;
        SKIP_WITHOUT_ICMP_ACCESS(echo);
        LinuxResolver resolver;
        Platform platform = fakes->platform();
        platform.echo = &echo;
        platform.resolver = &resolver;
        delete tools->find(Tool::FrmPing);
        open(platform);

        QTest::mouseClick(p.cmdPing(), Qt::LeftButton);
        QCOMPARE(p.cmdPing()->text(), QStringLiteral("Stop"));
        QVERIFY(!p.cmdClose()->isEnabled());
        finishRun();

        const QStringList lines = p.lines();
        QCOMPARE(lines.size(), 6);
        static const QRegularExpression reply(
            QStringLiteral("^ Reply from 127\\.0\\.0\\.1: Bytes = 32 RTT = (\\d+)ms TTL = (\\d+)$"));
        int total = 0;
        for (int i = 0; i < 4; ++i) {
            const QRegularExpressionMatch m = reply.match(lines[i]);
            QVERIFY2(m.hasMatch(), qPrintable(lines[i]));
            QCOMPARE(m.captured(2).toInt(), 64); // the kernel's default TTL, no router in between
            total += m.captured(1).toInt();
        }
        QCOMPARE(lines[4], QString());
        QVERIFY2(lines[5].startsWith(QLatin1String(" Average Speed: ")) && lines[5].endsWith(QLatin1Char('.')),
                 qPrintable(lines[5]));
        QVERIFY(dialogs->messages.isEmpty());
    }

    void repliesAndAverage_data()
    {
        QTest::addColumn<QList<int>>("times");
        QTest::addColumn<QString>("average");
        QTest::newRow("5 ms over 2 rounds to even 2") << QList<int>{2, 3} << QStringLiteral("2");
        QTest::newRow("7 ms over 2 rounds to even 4") << QList<int>{3, 4} << QStringLiteral("4");
        QTest::newRow("11 ms over 4") << QList<int>{1, 2, 3, 5} << QStringLiteral("3");
    }
    void repliesAndAverage()
    {
        QFETCH(QList<int>, times);
        QFETCH(QString, average);
        for (int t : times)
            fakes->echo.answers.push_back(replyIn(std::uint32_t(t), QStringLiteral("10.200.3.2")));
        fakes->resolver.hosts[QStringLiteral("target")] = {QStringLiteral("10.200.3.2"), QStringLiteral("10.200.3.9")};

        p.ping(QStringLiteral("target"), QString::number(times.size()), QStringLiteral("100"));
        finishRun();

        QStringList expected;
        for (int t : times)
            expected << QStringLiteral(" Reply from 10.200.3.2: Bytes = 32 RTT = %1ms TTL = 64").arg(t);
        expected << QString() << QStringLiteral(" Average Speed: %1.").arg(average);
        QCOMPARE(p.lines(), expected);
        // Every request went to the first address, with the typed size of
        // blanks and a TTL of 255.
        QCOMPARE(fakes->echo.requests.size(), times.size());
        for (const FakeIcmpEcho::Request& r : fakes->echo.requests) {
            QCOMPARE(r.address, Ipv4Address::fromOctets(10, 200, 3, 2));
            QCOMPARE(r.data, QByteArray(100, ' '));
            QCOMPARE(r.ttl, std::uint8_t(255));
            QCOMPARE(r.timeout, 2700ms);
        }
    }

    void everyRequestTimesOut()
    {
        p.ping(QStringLiteral("127.0.0.1"));
        finishRun();
        QCOMPARE(p.lines(), (QStringList{" Request Timeout", " Request Timeout", " Request Timeout",
                                         " Request Timeout", "", " Average Speed: 0."}));
    }

    void countZeroSendsNothing()
    {
        p.ping(QStringLiteral("127.0.0.1"), QStringLiteral("0"));
        finishRun();
        QCOMPARE(p.status(), QStringLiteral("\n Average Speed: 0."));
        QVERIFY(fakes->echo.requests.isEmpty());
    }

    void countIsReadFromItsLeadingNumber()
    {
        p.ping(QStringLiteral("127.0.0.1"), QStringLiteral("2.5x"));
        finishRun();
        QCOMPARE(fakes->echo.requests.size(), 2);
    }

    void errorStatusesAndTheRepliesAfterThem()
    {
        // 11013 has no text and writes nothing; an error text ends its line;
        // the replies after either are shown and counted.
        fakes->echo.answers = {status(IcmpStatus::TtlExpiredTransit, QStringLiteral("10.200.1.1")), replyIn(4),
                               status(IcmpStatus::DestinationHostUnreachable, QStringLiteral("10.200.2.2")),
                               replyIn(6)};
        p.ping(QStringLiteral("127.0.0.1"));
        finishRun();
        QCOMPARE(p.lines(), (QStringList{" Reply from 127.0.0.1: Bytes = 32 RTT = 4ms TTL = 64",
                                         "Destination Host Not Reachable",
                                         " Reply from 127.0.0.1: Bytes = 32 RTT = 6ms TTL = 64", "",
                                         " Average Speed: 5."}));
    }

    void stopDuringTheSecondRequest()
    {
        fakes->echo.answers = {replyIn(1), {FakeIcmpEcho::reply(QStringLiteral("127.0.0.1"), 9), 500ms}};
        p.ping(QStringLiteral("127.0.0.1"));
        QTRY_COMPARE(fakes->echo.requests.size(), 2);

        QTest::mouseClick(p.cmdPing(), Qt::LeftButton);
        QCOMPARE(p.cmdPing()->text(), QStringLiteral("Ping"));
        QVERIFY(p.cmdClose()->isEnabled());

        // The request under way still writes its line; nothing follows it.
        QTRY_COMPARE(p.lines().size(), 3);
        QTRY_VERIFY(p.cmdPing()->isEnabled());
        QCOMPARE(p.lines(), (QStringList{" Reply from 127.0.0.1: Bytes = 32 RTT = 1ms TTL = 64",
                                         " Reply from 127.0.0.1: Bytes = 32 RTT = 9ms TTL = 64", ""}));
        QCOMPARE(fakes->echo.requests.size(), 2);

        // The next run starts afresh.
        p.ping(QStringLiteral("127.0.0.1"), QStringLiteral("1"));
        finishRun();
        QCOMPARE(p.lines(), (QStringList{" Request Timeout", "", " Average Speed: 0."}));
    }

    void aStopDuringTheLastRequestDoesNotEndTheNextRun()
    {
        fakes->echo.answers = {{FakeIcmpEcho::reply(QStringLiteral("127.0.0.1"), 2), 300ms}};
        p.ping(QStringLiteral("127.0.0.1"), QStringLiteral("1"));
        QTRY_COMPARE(fakes->echo.requests.size(), 1);
        QTest::mouseClick(p.cmdPing(), Qt::LeftButton);
        finishRun();
        QCOMPARE(p.lines().last(), QStringLiteral(" Average Speed: 2."));

        p.ping(QStringLiteral("127.0.0.1"), QStringLiteral("2"));
        finishRun();
        QCOMPARE(fakes->echo.requests.size(), 3);
    }

    void closingIsRefusedWhileRunning()
    {
        fakes->echo.answers = {{std::nullopt, 300ms}};
        p.ping(QStringLiteral("127.0.0.1"), QStringLiteral("1"));
        QVERIFY(!p.cmdClose()->isEnabled());
        QVERIFY(!p.w->close());
        QVERIFY(tools->find(Tool::FrmPing));
        finishRun();

        QTest::mouseClick(p.cmdClose(), Qt::LeftButton);
        QTRY_VERIFY(!tools->find(Tool::FrmPing));
    }

    void closingWhileAStoppedRequestIsOut()
    {
        fakes->echo.answers = {{std::nullopt, 300ms}};
        p.ping(QStringLiteral("127.0.0.1"), QStringLiteral("3"));
        QTRY_COMPARE(fakes->echo.requests.size(), 1);
        QTest::mouseClick(p.cmdPing(), Qt::LeftButton);
        QTest::mouseClick(p.cmdClose(), Qt::LeftButton);
        QTRY_VERIFY(!tools->find(Tool::FrmPing));
        // The run ends quietly when its request returns.
        QTRY_COMPARE(fakes->echo.pending, 0);
        QCOMPARE(fakes->echo.requests.size(), 1);
    }

    void unresolvedHost()
    {
        p.ping(QStringLiteral("no.such.host"));
        QTRY_VERIFY(p.idle());
        QCOMPARE(p.status(), QStringLiteral("Unable To Resolve Host"));
        QVERIFY(fakes->echo.requests.isEmpty());
    }

    void emptyHostIsRefused()
    {
        p.ping(QString());
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages[0].text, QStringLiteral("Please Enter A Ip/Host To Ping."));
        QCOMPARE(dialogs->messages[0].title, QStringLiteral("Halvix"));
        QCOMPARE(dialogs->messages[0].icon, MessageIcon::Information);
        QVERIFY(p.idle());
    }

    void hostOfSixtyFiveCharacters()
    {
        const QString name(65, QLatin1Char('h'));
        fakes->resolver.hosts[name] = {QStringLiteral("10.200.3.2")};
        p.ping(name);
        finishRun();
        QCOMPARE(dialogs->messages.size(), 1);
        QVERIFY2(dialogs->messages[0].text.startsWith(
                     QLatin1String("Error 5: Invalid procedure call or argument\r\nin vbGetHostByName\r\n")),
                 qPrintable(dialogs->messages[0].text));
        // Left through Abort, the look-up ends the run before any request: no
        // echo goes to a host nobody asked for.
        QVERIFY(fakes->echo.requests.isEmpty());
        QCOMPARE(p.status(), QStringLiteral("\n Average Speed: 0."));
    }

    void packetSizeAboveTheSignedLimit_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("overflows");
        QTest::newRow("40000 overflows") << QStringLiteral("40000") << 2;
        QTest::newRow("9999999999 overflows too") << QStringLiteral("9999999999") << 2;
        QTest::newRow("32767 is sent") << QStringLiteral("32767") << 0;
    }
    void packetSizeAboveTheSignedLimit()
    {
        QFETCH(QString, size);
        QFETCH(int, overflows);
        p.ping(QStringLiteral("127.0.0.1"), QStringLiteral("2"), size);
        finishRun();
        QCOMPARE(dialogs->messages.size(), overflows);
        for (const ScriptedDialogs::Message& m : std::as_const(dialogs->messages))
            QVERIFY2(m.text.startsWith(QLatin1String("Error 6: Overflow\r\nin vbIcmpSendEcho\r\n")), qPrintable(m.text));
        QCOMPARE(fakes->echo.requests.size(), 2 - overflows);
    }

    void echoNotAllowed()
    {
        fakes->echo.accessDenied = true;
        p.ping(QStringLiteral("127.0.0.1"), QStringLiteral("1"));
        finishRun();
        QCOMPARE(dialogs->messages.size(), 1);
        QVERIFY2(dialogs->messages[0].text.contains(QLatin1String("in vbIcmpCreateFile")),
                 qPrintable(dialogs->messages[0].text));
        QCOMPARE(p.lines().first(), QStringLiteral(" Request Timeout"));
    }

    void blanksVanishWhenABoxLosesTheFocus_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("host") << QStringLiteral("Host");
        QTest::newRow("count") << QStringLiteral("lblPingTimes");
        QTest::newRow("size") << QStringLiteral("lblPacketSize");
    }
    void blanksVanishWhenABoxLosesTheFocus()
    {
        QFETCH(QString, box);
        p.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.w));
        QLineEdit* edit = p.box(qPrintable(box));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral(" 1 2 "));
        QCOMPARE(edit->text(), QStringLiteral(" 1 2 "));
        QTest::keyClick(edit, Qt::Key_Tab);
        QTRY_VERIFY(!edit->hasFocus());
        QCOMPARE(edit->text(), QStringLiteral("12"));
    }

    void enterInABoxPressesPingOnce_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("host") << QStringLiteral("Host");
        QTest::newRow("size") << QStringLiteral("lblPacketSize");
    }
    void enterInABoxPressesPingOnce()
    {
        QFETCH(QString, box);
        p.box("lblPingTimes")->setText(QStringLiteral("1"));
        QTest::keyClick(p.box(qPrintable(box)), Qt::Key_Return);
        finishRun();
        QCOMPARE(fakes->echo.requests.size(), 1);
        QCOMPARE(p.lines(), (QStringList{" Request Timeout", "", " Average Speed: 0."}));
    }
};

QTEST_MAIN(TestFrmPing)
#include "tst_frmping.moc"
