/*
 * Runs the ping window against a fake echo and a fake resolver, and in two tests against the real
 * ones, and compares the lines it writes, its buttons and the requests sent. init() opens a window
 * for each test, so a test sets its answers and then starts a run with p.ping() or a click. The
 * fake echo hands out its queued answers one per request and lets further requests time out.
 * finishRun() waits for the end of a run before the output is read. Several tests stop, close or
 * destroy the window while a request is still out, where the order of events matters most.
 */
#include "icmp/frmping.h"
#include "icmp/pingwindow.h"
#include "platform/icmp/icmpstatus.h"
#include "platform/icmp/linuxicmpecho.h"
#include "platform/resolver/linuxresolver.h"
#include "support/environment.h"
#include "support/windowchecks.h"
#include "support/windowfixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The round-trip time is merely reported in the reply; the answer itself comes without delay, so
// tests with large times stay fast.
FakeIcmpEcho::Answer replyIn(std::uint32_t rtt, const QString& from = QStringLiteral("127.0.0.1"))
{
    return {FakeIcmpEcho::reply(from, rtt), 0ms};
}

// The reply carries a time of 3 ms along with the status, a value that would shift the average if
// such a reply were counted.
FakeIcmpEcho::Answer status(EchoStatus code, const QString& from)
{
    return {FakeIcmpEcho::reply(from, 3, 0, 64, code), 0ms};
}

} // namespace

// A window is already open when a test begins, made with the fakes. Answers may still be added
// afterwards, since they are used up request by request.
class TestFrmPing : public QObject
{
    Q_OBJECT

    LinuxIcmpEcho realEcho;
    // The real echo and resolver are declared before the fixture, so they are destroyed after it
    // and the pointers it holds stay valid.
    LinuxResolver realResolver;
    std::unique_ptr<WindowFixture> f;
    // The pointer w inside is set by open(); it is stale once the window has been closed or
    // destroyed.
    PingWindow p{nullptr};

    void open() { p.w = f->open<FrmPing>(Tool::FrmPing); }
    // A fresh window on the real echo socket and resolver instead of the fakes.
    void openWithRealEcho()
    {
        // The order matters: the window from init() was made with the fakes, so it goes first,
        // then the pointers are exchanged, and the new window is opened last.
        f->closeAll();
        f->platform.echo = &realEcho;
        f->platform.resolver = &realResolver;
        open();
    }
    // Both conditions are needed: after a Stop the window is idle at once, but Ping stays disabled
    // until the outstanding request returns. Four requests of 2700 ms each can take 10800 ms,
    // which the limit of 15 s covers.
    void finishRun() { QTRY_VERIFY_WITH_TIMEOUT(p.idle() && p.cmdPing()->isEnabled(), 15000); }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<WindowFixture>();
        open();
    }
    void cleanup() { f.reset(); }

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
        requireEnvironment(Need::Icmp);
        openWithRealEcho();

        QTest::mouseClick(p.cmdPing(), Qt::LeftButton);
        // Checked without waiting: the click itself has to switch the button to Stop and turn
        // Close off before any reply arrives.
        QCOMPARE(p.cmdPing()->text(), QStringLiteral("Stop"));
        QVERIFY(!p.cmdClose()->isEnabled());
        finishRun();

        const QStringList lines = p.lines();
        // Four replies, an empty line and the average make six lines.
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
        QVERIFY(f->dialogs.messages.isEmpty());
    }

    // A typed IPv6 literal is pinged over ICMPv6 and shown in its RFC 5952
    // form, with the hop limit of the reply where the TTL stands.
    void realEchoOfTheIpv6Loopback()
    {
        requireEnvironment(Need::Icmp);
        openWithRealEcho();

        // The address is typed in a longer form on purpose, so that the reply line shows it is
        // shortened to ::1.
        p.ping(QStringLiteral("0:0::1"), QStringLiteral("2"));
        finishRun();
        const QStringList lines = p.lines();
        // Two replies, the empty line and the average.
        QCOMPARE(lines.size(), 4);
        static const QRegularExpression reply(QStringLiteral("^ Reply from ::1: Bytes = 32 RTT = \\d+ms TTL = 64$"));
        for (int i = 0; i < 2; ++i)
            QVERIFY2(reply.match(lines[i]).hasMatch(), qPrintable(lines[i]));
        QVERIFY(f->dialogs.messages.isEmpty());
    }

    void repliesAndAverage_data()
    {
        QTest::addColumn<QList<int>>("times");
        QTest::addColumn<QString>("average");
        // The first two rows are ties that go to the even neighbour: 2.5 becomes 2 and 3.5 becomes
        // 4. Rounding halves up would give 3 for the first and cutting off would give 3 for the
        // second, so the pair excludes both. The third, 2.75, is no tie and becomes 3.
        QTest::newRow("5 ms over 2 rounds to even 2") << QList<int>{2, 3} << QStringLiteral("2");
        QTest::newRow("7 ms over 2 rounds to even 4") << QList<int>{3, 4} << QStringLiteral("4");
        QTest::newRow("11 ms over 4") << QList<int>{1, 2, 3, 5} << QStringLiteral("3");
    }
    void repliesAndAverage()
    {
        QFETCH(QList<int>, times);
        QFETCH(QString, average);
        for (int t : times)
            f->fakes.echo.answers.push_back(replyIn(std::uint32_t(t), QStringLiteral("10.200.3.2")));
        // The name has two addresses, so the requests can show which one is used.
        f->fakes.resolver.hosts[QStringLiteral("target")] = {QStringLiteral("10.200.3.2"), QStringLiteral("10.200.3.9")};

        p.ping(QStringLiteral("target"), QString::number(times.size()), QStringLiteral("100"));
        finishRun();

        QStringList expected;
        // The line says 32 bytes and a TTL of 64 although 100 bytes go out with a TTL of 255: the
        // figures describe the reply, not the request.
        for (int t : times)
            expected << QStringLiteral(" Reply from 10.200.3.2: Bytes = 32 RTT = %1ms TTL = 64").arg(t);
        expected << QString() << QStringLiteral(" Average Speed: %1.").arg(average);
        QCOMPARE(p.lines(), expected);
        // Every request went to the first address, with the typed size of
        // blanks and a TTL of 255.
        QCOMPARE(f->fakes.echo.requests.size(), times.size());
        for (const FakeIcmpEcho::Request& r : f->fakes.echo.requests) {
            QCOMPARE(r.address, Ipv4Address::fromOctets(10, 200, 3, 2));
            QCOMPARE(r.data, QByteArray(100, ' '));
            QCOMPARE(r.ttl, std::uint8_t(255));
            QCOMPARE(r.timeout, 2700ms);
        }
    }

    void everyRequestTimesOut()
    {
        // No answer is queued, so the default count of 4 gives four time-outs. With no reply to
        // divide by, the average is 0.
        p.ping(QStringLiteral("127.0.0.1"));
        finishRun();
        QCOMPARE(p.lines(), (QStringList{" Request Timeout", " Request Timeout", " Request Timeout",
                                         " Request Timeout", "", " Average Speed: 0."}));
    }

    void countZeroSendsNothing()
    {
        p.ping(QStringLiteral("127.0.0.1"), QStringLiteral("0"));
        finishRun();
        // The text starts with a line break because the empty line before the average is written
        // even when no reply precedes it.
        QCOMPARE(p.status(), QStringLiteral("\n Average Speed: 0."));
        QVERIFY(f->fakes.echo.requests.isEmpty());
    }

    void countIsReadFromItsLeadingNumber()
    {
        // The trailing x causes no error, and 2.5 leads to two requests.
        p.ping(QStringLiteral("127.0.0.1"), QStringLiteral("2.5x"));
        finishRun();
        QCOMPARE(f->fakes.echo.requests.size(), 2);
    }

    void errorStatusesAndTheRepliesAfterThem()
    {
        // TTL expired in transit has no text and writes nothing; an error text ends its line;
        // the replies after either are shown and counted.
        f->fakes.echo.answers = {status(EchoStatus::TtlExpiredTransit, QStringLiteral("10.200.1.1")), replyIn(4),
                               status(EchoStatus::DestinationHostUnreachable, QStringLiteral("10.200.2.2")),
                               replyIn(6)};
        // Two of the four answers are replies, so the average is (4 + 6) / 2 = 5. Counting the 3
        // ms of the two errors as well would give 16 / 4 = 4.
        p.ping(QStringLiteral("127.0.0.1"));
        finishRun();
        QCOMPARE(p.lines(), (QStringList{" Reply from 127.0.0.1: Bytes = 32 RTT = 4ms TTL = 64",
                                         "Destination Host Not Reachable",
                                         " Reply from 127.0.0.1: Bytes = 32 RTT = 6ms TTL = 64", "",
                                         " Average Speed: 5."}));
    }

    void stopDuringTheSecondRequest()
    {
        // The delay of 500 ms keeps the second request out long enough for the Stop to arrive
        // while it is pending.
        f->fakes.echo.answers = {replyIn(1), {FakeIcmpEcho::reply(QStringLiteral("127.0.0.1"), 9), 500ms}};
        p.ping(QStringLiteral("127.0.0.1"));
        QTRY_COMPARE(f->fakes.echo.requests.size(), 2);

        QTest::mouseClick(p.cmdPing(), Qt::LeftButton);
        // Stop takes effect on the text and on Close at once, while Ping itself is not usable
        // again until the request has returned.
        QCOMPARE(p.cmdPing()->text(), QStringLiteral("Ping"));
        QVERIFY(p.cmdClose()->isEnabled());

        // The request under way still writes its line; nothing follows it.
        QTRY_COMPARE(p.lines().size(), 3);
        QTRY_VERIFY(p.cmdPing()->isEnabled());
        // The last element is what follows the final line break. A stopped run writes no average,
        // and requests three and four are never sent.
        QCOMPARE(p.lines(), (QStringList{" Reply from 127.0.0.1: Bytes = 32 RTT = 1ms TTL = 64",
                                         " Reply from 127.0.0.1: Bytes = 32 RTT = 9ms TTL = 64", ""}));
        QCOMPARE(f->fakes.echo.requests.size(), 2);

        // The next run starts afresh.
        p.ping(QStringLiteral("127.0.0.1"), QStringLiteral("1"));
        finishRun();
        // The output of the stopped run is gone, and the queue of answers is used up, so the
        // single request times out.
        QCOMPARE(p.lines(), (QStringList{" Request Timeout", "", " Average Speed: 0."}));
    }

    void aStopDuringTheLastRequestDoesNotEndTheNextRun()
    {
        f->fakes.echo.answers = {{FakeIcmpEcho::reply(QStringLiteral("127.0.0.1"), 2), 300ms}};
        p.ping(QStringLiteral("127.0.0.1"), QStringLiteral("1"));
        QTRY_COMPARE(f->fakes.echo.requests.size(), 1);
        QTest::mouseClick(p.cmdPing(), Qt::LeftButton);
        finishRun();
        // The stopped request was the last of its run, so the run still completes and writes its
        // average.
        QCOMPARE(p.lines().last(), QStringLiteral(" Average Speed: 2."));

        p.ping(QStringLiteral("127.0.0.1"), QStringLiteral("2"));
        finishRun();
        // One request from the first run and two from the second. A Stop carried over from the
        // first run would cut the second one short.
        QCOMPARE(f->fakes.echo.requests.size(), 3);
    }

    void closingIsRefusedWhileRunning()
    {
        f->fakes.echo.answers = {{std::nullopt, 300ms}};
        p.ping(QStringLiteral("127.0.0.1"), QStringLiteral("1"));
        QVERIFY(!p.cmdClose()->isEnabled());
        // The disabled button is not enough, as a window can also be closed by other means:
        // close() itself has to return false during a run.
        QVERIFY(!p.w->close());
        QVERIFY(f->tools().find(Tool::FrmPing));
        finishRun();

        QTest::mouseClick(p.cmdClose(), Qt::LeftButton);
        // The window may leave the registry some time after the click, hence the wait.
        QTRY_VERIFY(!f->tools().find(Tool::FrmPing));
    }

    void closingWhileAStoppedRequestIsOut()
    {
        f->fakes.echo.answers = {{std::nullopt, 300ms}};
        p.ping(QStringLiteral("127.0.0.1"), QStringLiteral("3"));
        QTRY_COMPARE(f->fakes.echo.requests.size(), 1);
        QTest::mouseClick(p.cmdPing(), Qt::LeftButton);
        // After the Stop, Close works although the request is still out, so the window can go
        // before the answer comes.
        QTest::mouseClick(p.cmdClose(), Qt::LeftButton);
        QTRY_VERIFY(!f->tools().find(Tool::FrmPing));
        // The run ends quietly when its request returns.
        QTRY_COMPARE(f->fakes.echo.pending, 0);
        // Two of the three requests were still to come; none may be sent after the window has
        // gone.
        QCOMPARE(f->fakes.echo.requests.size(), 1);
    }

    void stopDuringTheLookUpOfAHostThatFails()
    {
        // The fake resolver answers after one pass of the event loop: the
        // Stop comes while the name is still being looked up.
        p.ping(QStringLiteral("no.such.host"));
        QCOMPARE(p.cmdPing()->text(), QStringLiteral("Stop"));
        QTest::mouseClick(p.cmdPing(), Qt::LeftButton);
        QVERIFY(p.idle());
        // The failed look-up still reports its result after the Stop.
        QTRY_COMPARE(p.status(), QStringLiteral("Unable To Resolve Host"));
        // Nothing is outstanding any more: Ping is usable again.
        QTRY_VERIFY(p.cmdPing()->isEnabled());
        QVERIFY(f->fakes.echo.requests.isEmpty());
        p.ping(QStringLiteral("127.0.0.1"), QStringLiteral("1"));
        finishRun();
        QCOMPARE(f->fakes.echo.requests.size(), 1);
    }

    void destroyingTheWindowEndsTheRequestItWaitsFor()
    {
        // As at the end of the program: the registry destroys the window
        // while an answer is awaited. The wait ends there and then, so the
        // run is freed rather than left suspended, and touches nothing of the
        // window on its way out.
        f->fakes.echo.answers = {{FakeIcmpEcho::reply(QStringLiteral("127.0.0.1"), 5), 60000ms}};
        p.ping(QStringLiteral("127.0.0.1"), QStringLiteral("3"));
        QTRY_COMPARE(f->fakes.echo.pending, 1);
        f->tools().destroyAll();
        // No waiting here: the request must have ended by the time destroyAll() returns. The
        // window no longer exists, so p must not be used from here on.
        QCOMPARE(f->fakes.echo.pending, 0);
        // Gives the event loop time in which a run that had survived would send its second
        // request.
        QTest::qWait(20);
        QCOMPARE(f->fakes.echo.requests.size(), 1);
    }

    void tiledSmallTheOutputNeverCoversTheInputs()
    {
        const QString clash = WindowChecks::accessibleNamesUnique(p.w);
        QVERIFY2(clash.isEmpty(), qPrintable(clash));

        // Seven windows tiled in a workspace of 1024x768 give each about 110
        // pixels of height: the window keeps its minimum instead.
        QMdiArea area;
        area.resize(1024, 768);
        auto* frame = area.addSubWindow(p.w);
        area.show();
        frame->setGeometry(0, 0, 1024, 768 / 7);
        // The frame is larger than the window inside it by its borders and title bar. Adding this
        // difference turns the window's minimum size into that of the frame.
        const QSize border = frame->size() - p.w->size();
        // 768 / 7 is 109 in whole numbers. expandedTo() takes the larger value for width and
        // height separately, so the frame never falls below the minimum.
        frame->setGeometry(QRect(QPoint(0, 0), QSize(1024, 768 / 7).expandedTo(p.w->minimumSize() + border)));
        QTRY_VERIFY(p.w->height() >= p.w->minimumHeight());
        auto* inputs = child<QWidget>(p.w, QStringLiteral("Frame1"));
        QVERIFY(inputs->geometry().bottom() < p.txtStatus()->geometry().top());
        // Room for at least one line of output between the scroll bars.
        QVERIFY(p.txtStatus()->viewport()->height() >= p.txtStatus()->fontMetrics().height());
        // And at its narrowest no input is cut at the sides.
        frame->resize(p.w->minimumSize() + border);
        QTRY_COMPARE(p.w->size(), p.w->minimumSize());
        QVERIFY(p.w->rect().contains(inputs->geometry()));
    }

    void unresolvedHost()
    {
        p.ping(QStringLiteral("no.such.host"));
        // The window becomes idle without finishRun(), and the output is the error text alone,
        // without an average line.
        QTRY_VERIFY(p.idle());
        QCOMPARE(p.status(), QStringLiteral("Unable To Resolve Host"));
        QVERIFY(f->fakes.echo.requests.isEmpty());
    }

    void emptyHostIsRefused()
    {
        p.ping(QString());
        // The refusal comes before anything is started, so it can be checked without waiting.
        QCOMPARE(f->dialogs.messages.size(), 1);
        QCOMPARE(f->dialogs.messages[0].text, QStringLiteral("Please Enter A Ip/Host To Ping."));
        QCOMPARE(f->dialogs.messages[0].title, QStringLiteral("Halvix"));
        QCOMPARE(f->dialogs.messages[0].icon, MessageIcon::Information);
        QVERIFY(p.idle());
    }

    void hostOfSixtyFiveCharacters()
    {
        const QString name(65, QLatin1Char('h'));
        // The resolver knows this name, so the failure comes from its length and not from an
        // unknown host.
        f->fakes.resolver.hosts[name] = {QStringLiteral("10.200.3.2")};
        p.ping(name);
        finishRun();
        QCOMPARE(f->dialogs.messages.size(), 1);
        QVERIFY2(f->dialogs.messages[0].text.startsWith(
                     QLatin1String("Error 5: Invalid procedure call or argument\r\nin vbGetHostByName\r\n")),
                 qPrintable(f->dialogs.messages[0].text));
        // Left through Abort, the look-up ends the run before any request: no
        // echo goes to a host nobody asked for.
        QVERIFY(f->fakes.echo.requests.isEmpty());
        // Unlike an unknown host, this one writes no error text to the output but ends with the
        // empty line and an average of 0.
        QCOMPARE(p.status(), QStringLiteral("\n Average Speed: 0."));
    }

    void packetSizeAboveTheSignedLimit_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("overflows");
        // The second column is the number of errors in a run of two requests. 40000 lies above
        // 32767, the largest signed 16-bit value, and fails once per request, so it gives 2.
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
        QCOMPARE(f->dialogs.messages.size(), overflows);
        for (const ScriptedDialogs::Message& m : std::as_const(f->dialogs.messages))
            QVERIFY2(m.text.startsWith(QLatin1String("Error 6: Overflow\r\nin vbIcmpSendEcho\r\n")), qPrintable(m.text));
        // A request that overflows is never sent: 2 - 2 leaves 0 for the large sizes, and 2 - 0
        // gives 2 for 32767.
        QCOMPARE(f->fakes.echo.requests.size(), 2 - overflows);
    }

    void echoNotAllowed()
    {
        f->fakes.echo.accessDenied = true;
        p.ping(QStringLiteral("127.0.0.1"), QStringLiteral("1"));
        finishRun();
        // The failure is reported once, and the run then carries on to write a time-out line for
        // its request.
        QCOMPARE(f->dialogs.messages.size(), 1);
        QVERIFY2(f->dialogs.messages[0].text.contains(QLatin1String("in vbIcmpCreateFile")),
                 qPrintable(f->dialogs.messages[0].text));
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
        // The bytes from qPrintable() live until the end of this statement, so the pointer must
        // not be kept for later.
        QLineEdit* edit = p.box(qPrintable(box));
        edit->setFocus();
        edit->selectAll();
        // Typing replaces the selected text. The blanks stay while the box has the focus, and
        // those between the digits vanish with the others once it is lost.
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
        // With a count of 1, a single press gives one request. The box still holds its default
        // host, so nothing else has to be filled in.
        p.box("lblPingTimes")->setText(QStringLiteral("1"));
        QTest::keyClick(p.box(qPrintable(box)), Qt::Key_Return);
        finishRun();
        QCOMPARE(f->fakes.echo.requests.size(), 1);
        QCOMPARE(p.lines(), (QStringList{" Request Timeout", "", " Average Speed: 0."}));
    }
};

// The .moc include must follow the class, whose meta-object code it contains.
QTEST_MAIN(TestFrmPing)
#include "tst_frmping.moc"
