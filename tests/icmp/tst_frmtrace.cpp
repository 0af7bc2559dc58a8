/*
 * Drives the trace window against a scripted echo and resolver and checks its rows, status,
 * dialogs, probes and saved report. script() turns short texts into the answers that the fake echo
 * hands out one per probe, so a test loads them before it starts a trace. init() builds a new
 * fixture and window for each test and points the helper t at that window. A test then starts a
 * trace through t, waits with finish() or for a pending probe, and compares what the window shows
 * with the requests the fake recorded.
 */
#include "core/yieldtoeventloop.h"
#include "icmp/frmtracemenu.h"
#include "icmp/tracerun.h"
#include "icmp/tracewindow.h"
#include "platform/icmp/icmpstatus.h"
#include "support/windowchecks.h"
#include "support/windowfixture.h"
#include "ui/portscantarget.h"
#include "ui/reportwindow.h"

#include <QAccessible>
#include <QHash>
#include <QHeaderView>
#include <QRadioButton>

using namespace std::chrono_literals;

namespace {

// A trace completes when a reply comes from this address, so the scripts that are meant to
// complete end on it.
const QString target = QStringLiteral("10.200.3.2");

// "<status> <address> <ms>" answers a probe, the status one of "reply",
// "expired" (TTL expired in transit) and "unreachable" (host unreachable);
// "-" lets it time out.
std::deque<FakeIcmpEcho::Answer> script(const QStringList& answers, std::chrono::milliseconds delay = 0ms)
{
    // A word missing from this table comes back from value() as the zero EchoStatus, without any
    // warning, so a new status word has to be added here before a script uses it.
    const QHash<QString, EchoStatus> statuses{{QStringLiteral("reply"), EchoStatus::Success},
                                              {QStringLiteral("expired"), EchoStatus::TtlExpiredTransit},
                                              {QStringLiteral("unreachable"), EchoStatus::DestinationHostUnreachable}};
    std::deque<FakeIcmpEcho::Answer> result;
    for (const QString& answer : answers) {
        const QStringList f = answer.split(QLatin1Char(' '));
        if (f.size() == 3)
            result.push_back({FakeIcmpEcho::reply(f[1], f[2].toUInt(), 32, 64, statuses.value(f[0])), delay});
        else
            result.push_back({std::nullopt, delay});
    }
    return result;
}

// TTL 1 and 2 expire at routers and TTL 3 reaches the target. Each time equals its TTL, so a row
// that took another hop's answer shows at once.
const QStringList threeHops{"expired 10.200.1.1 1", "expired 10.200.2.2 2", "reply 10.200.3.2 3"};

// Takes the place of the port scanner: records the addresses handed to it.
class ScannerStandIn : public ToolWindow, public PortScanTarget
{
public:
    explicit ScannerStandIn(ToolRegistry& tools)
        : ToolWindow(tools, QIcon(), QSize(200, 100))
    {
    }
    QCoro::Task<> takeTarget(QString address) override
    {
        // Recorded before the coroutine first suspends, so the address is there even while the
        // task is still waiting for the event loop.
        targets << address;
        co_await yieldToEventLoop();
    }
    QStringList targets;
};

} // namespace

// FrmTrace with a scripted echo and resolver.
class TestFrmTrace : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    // Has no window until init() sets t.w; the window has to come from the fixture of the current
    // test.
    TraceWindow t{nullptr};

    // The TTLs in the order the probes were sent, so a test sees skipped, repeated and surplus
    // probes alike.
    QList<int> requestedTtls() const
    {
        QList<int> ttls;
        for (const FakeIcmpEcho::Request& r : f->fakes.echo.requests)
            ttls << r.ttl;
        return ttls;
    }
    // Waits up to 10 seconds for the window to go idle. On a time-out the macro records the
    // failure and returns from this helper only, so the calling test still runs on to its next
    // check.
    void finish() { QTRY_VERIFY_WITH_TIMEOUT(t.idle(), 10000); }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<WindowFixture>();
        // Lets the trace window open its report, which the tests then look up as FrmSaveTrace.
        ReportWindow::registerInstances(f->tools());
        f->registerTool<FrmTraceMenu>(Tool::FrmTraceMenu);
        // Registered under the port scanner's own id, so whatever the trace window opens there is
        // the recorder.
        f->registerTool<ScannerStandIn>(Tool::FrmPortScanner);
        t.w = f->open<FrmTrace>(Tool::FrmTrace);
        f->fakes.resolver.names = {{"10.200.1.1", "r1.lab"}, {"10.200.3.2", "target.lab"}};
    }
    // Dropping the fixture takes the unused answers, recorded requests, lookups and dialogs with
    // it, so none of them reach the next test.
    void cleanup() { f.reset(); }

    void aRowPerProbe_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("status");
        QTest::newRow("target three hops away")
            << threeHops
            << QStringList{" # 01|10.200.1.1||1", " # 02|10.200.2.2||2", " # 03|10.200.3.2||3"}
            << "Trace Route has Completed";
        // A time-out uses up its TTL: the silent router gets row 02 with time 0, and the next
        // probe goes out with TTL 3, not with TTL 2 again.
        QTest::newRow("silent router: the next row is the next TTL")
            << QStringList{"expired 10.200.1.1 1", "-", "reply 10.200.3.2 3"}
            << QStringList{" # 01|10.200.1.1||1", " # 02|Requested Timed Out||0", " # 03|10.200.3.2||3"}
            << "Trace Route has Completed";
        // The third answer must stay unused. The trace ends on row 02 without having reached the
        // target, so the status keeps the text it had while tracing.
        QTest::newRow("error status ends the trace")
            << QStringList{"expired 10.200.1.1 1", "unreachable 10.200.2.2 2", "reply 10.200.3.2 3"}
            << QStringList{" # 01|10.200.1.1||1", " # 02|Destination Host Not Reachable||2"}
            << "Tracing Route To 10.200.3.2";
    }
    void aRowPerProbe()
    {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, rows);
        QFETCH(QString, status);
        f->fakes.echo.answers = script(answers);

        t.trace(target);
        finish();

        QCOMPARE(t.rows(), rows);
        QCOMPARE(t.status(), status);
        QCOMPARE(t.ip(), target);
        // A plain trace leaves the first row current; resolving or saving moves the current row to
        // the last one.
        QCOMPARE(t.list()->currentItem(), t.list()->topLevelItem(0));
        // One probe per row, with TTLs counting up from 1. In the "error status" case the two rows
        // demand exactly {1, 2}, which shows that no probe followed the error.
        QList<int> ttls;
        for (int ttl = 1; ttl <= rows.size(); ++ttl)
            ttls << ttl;
        QCOMPARE(requestedTtls(), ttls);
        for (const FakeIcmpEcho::Request& r : f->fakes.echo.requests) {
            QCOMPARE(r.data, QByteArray(32, ' '));
            QCOMPARE(r.timeout, 2700ms);
        }
        // Polled, because the button need not be enabled yet at the moment the trace goes idle.
        QTRY_VERIFY(t.saveToFile()->isEnabled());
    }

    void aNewTraceStartsAfresh()
    {
        // The first trace ends on the target (and its address was the last
        // reply); the second meets a silent first hop that must not pass for
        // the target.
        f->fakes.echo.answers = script({"reply 10.200.3.2 1", "-", "expired 10.200.1.1 1", "reply 10.200.3.2 2"});
        t.trace(target);
        finish();
        // One script feeds both traces. This one took the first answer and made one row; the three
        // left over make rows 01 to 03 of the next, which also shows that old rows are cleared and
        // numbering restarts.
        QCOMPARE(t.rows().size(), 1);
        t.trace(target);
        finish();
        QCOMPARE(t.rows(), (QStringList{" # 01|Requested Timed Out||0", " # 02|10.200.1.1||1", " # 03|10.200.3.2||2"}));
    }

    // The resolver has no entry for this name. The failure has to show as one message with an
    // empty title, before any probe is sent, and leave neither rows nor an address behind.
    void aHostThatDoesNotResolveEndsTheTrace()
    {
        t.trace(QStringLiteral("nosuch.invalid"));
        finish();
        QCOMPARE(f->dialogs.messages.size(), 1);
        QCOMPARE(f->dialogs.messages[0].text, QStringLiteral("Winsock Error 11001"));
        QCOMPARE(f->dialogs.messages[0].title, QString());
        QVERIFY(f->fakes.echo.requests.isEmpty());
        QVERIFY(t.rows().isEmpty());
        QCOMPARE(t.ip(), QString());
    }

    // The button follows the box on the 100 ms tick: a press that comes as
    // the box empties still reaches the handler, which says why nothing is
    // traced.
    void anEmptyHostIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("blanks, taken out as the click takes the focus") << "   " << true;
        QTest::newRow("emptied just before Enter") << "x" << false;
    }
    void anEmptyHostIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byMouse);
        // Focus events reach the box only in an active window, and the mouse case depends on the
        // box losing the focus.
        t.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.w));
        t.host()->setFocus();
        QTest::keyClicks(t.host(), typed);
        // Any typed character enables the button, even a blank, but only on the next tick, hence
        // the wait.
        QTRY_VERIFY(t.traceRoute()->isEnabled());

        if (byMouse) {
            QTest::mouseClick(t.traceRoute(), Qt::LeftButton);
        } else {
            // Backspace empties the box and Enter follows at once, before a tick can disable the
            // button; a wait between the two would miss the case.
            QTest::keyClick(t.host(), Qt::Key_Backspace);
            QTest::keyClick(t.host(), Qt::Key_Return);
        }

        QCOMPARE(t.host()->text(), QString());
        QCOMPARE(f->dialogs.messages.size(), 1);
        QCOMPARE(f->dialogs.messages[0].text, QStringLiteral("Please enter a domain name."));
        QCOMPARE(f->dialogs.messages[0].title, QStringLiteral("Halvix"));
        QCOMPARE(f->dialogs.messages[0].icon, MessageIcon::Critical);
        // The refusal puts the focus back in the box, also after the click that had taken it away.
        QVERIFY(t.host()->hasFocus());
        QVERIFY(t.resolve()->isEnabled());
        QVERIFY(t.status().isEmpty());
        QVERIFY(f->fakes.echo.requests.isEmpty());
        // Only now does the tick catch up with the empty box and disable the button.
        QTRY_VERIFY(!t.traceRoute()->isEnabled());
    }

    void aSecondPressWhileTracingIsIgnored()
    {
        f->fakes.echo.answers = script(threeHops, 50ms);
        t.trace(target);
        // Makes sure the press lands while a probe is in flight. Were it to start a second trace,
        // further TTLs would join 1, 2, 3 below.
        QTRY_COMPARE(f->fakes.echo.pending, 1);
        QTest::mouseClick(t.traceRoute(), Qt::LeftButton);
        finish();
        QCOMPARE(requestedTtls(), (QList<int>{1, 2, 3}));
        QCOMPARE(t.rows().size(), 3);
    }

    void emptyingTheHostLeavesTheTrace()
    {
        // The first answer takes long enough that the request seen out below
        // is surely the first, however slowly this machine runs the test.
        f->fakes.echo.answers = script(threeHops, 1000ms);
        t.trace(target);
        QTRY_COMPARE(f->fakes.echo.pending, 1);
        t.host()->clear();
        QTRY_COMPARE(f->fakes.echo.pending, 0);
        // Gives the event loop a turn, so that a second probe, if the trace went on, would be sent
        // before the count is checked.
        QTest::qWait(0);
        QCOMPARE(f->fakes.echo.requests.size(), 1);
        QVERIFY(t.rows().isEmpty()); // the answer came with no host to record it for
        // Unlike a refused start, which leaves this button enabled, a trace abandoned halfway
        // leaves it disabled.
        QVERIFY(!t.resolve()->isEnabled());

        // The window is free for the next trace.
        f->fakes.echo.answers = script(threeHops);
        // The new script replaced the two answers the abandoned trace never used, so this trace
        // begins with the first hop's answer again.
        t.trace(target);
        finish();
        QCOMPARE(t.rows().size(), 3);
    }

    void closingEndsTheTrace()
    {
        f->fakes.echo.answers = script(threeHops, 100ms);
        t.trace(target);
        QTRY_COMPARE(f->fakes.echo.pending, 1);
        t.w->closeWindow();
        QTRY_VERIFY(!f->tools().find(Tool::FrmTrace));
        QTRY_COMPARE(f->fakes.echo.pending, 0);
        // Time for a trace that outlived its window to send its next probe. The count must stay at
        // the one probe that was in flight when the window closed.
        QTest::qWait(50);
        QCOMPARE(f->fakes.echo.requests.size(), 1);
    }

    void resolveNamesEveryHop()
    {
        f->fakes.echo.answers = script({"expired 10.200.1.1 1", "-", "expired 10.200.2.2 2", "reply 10.200.3.2 3"});
        t.trace(target, true);
        finish();
        QCOMPARE(t.rows(), (QStringList{" # 01|10.200.1.1|r1.lab|1", " # 02|Requested Timed Out|Unable To Resolve|0",
                                        " # 03|10.200.2.2|Unable To Resolve|2", " # 04|10.200.3.2|target.lab|3"}));
        // Resolving runs after the trace, so its closing status replaces the trace's, and the
        // current row ends on the last one, index 3.
        QCOMPARE(t.status(), QStringLiteral("Resolving IP To Host Is Complete."));
        QCOMPARE(t.list()->currentItem(), t.list()->topLevelItem(3));
        // A status text is never looked up.
        QCOMPARE(f->fakes.resolver.lookups,
                 (QStringList{target, "10.200.1.1", "10.200.2.2", "10.200.3.2"}));
        QTRY_VERIFY(t.saveToFile()->isEnabled());
    }

    void resolveWithNoRowsDoesNothing()
    {
        // No trace has run, so there is nothing to look up; the short wait lets a lookup started
        // by mistake show itself.
        QTest::mouseClick(t.resolve(), Qt::LeftButton);
        QTest::qWait(20);
        QVERIFY(t.status().isEmpty());
        QVERIFY(f->fakes.resolver.lookups.isEmpty());
    }

    void saveToFileWritesTheReport()
    {
        f->fakes.echo.answers = script({"expired 10.200.1.1 1", "-", "reply 10.200.3.2 3"});
        t.trace(target, true);
        finish();
        QTRY_VERIFY(t.saveToFile()->isEnabled());
        QTest::mouseClick(t.saveToFile(), Qt::LeftButton);

        auto* report = qobject_cast<ReportWindow*>(f->tools().find(Tool::FrmSaveTrace));
        QVERIFY(report);
        // Four heading lines, then four lines per hop. A time-out counts as a hop and its status
        // text stands in the IP line. The statistics lines of a repeated trace are absent here.
        const QStringList expected{
            "Address Traced: 10.200.3.2",
            "",
            "Total Hops: 3",
            "",
            "Hop:  # 01",
            "\t  IP: 10.200.1.1",
            "\t  Host: r1.lab",
            "\t  Time (ms): 1",
            "Hop:  # 02",
            "\t  IP: Requested Timed Out",
            "\t  Host: Unable To Resolve",
            "\t  Time (ms): 0",
            "Hop:  # 03",
            "\t  IP: 10.200.3.2",
            "\t  Host: target.lab",
            "\t  Time (ms): 3",
        };
        QTRY_COMPARE(report->lines(), expected);
        QCOMPARE(t.list()->currentItem(), t.list()->topLevelItem(2));
        QCOMPARE(report->defaultFileName(), QStringLiteral("Traced_10.200.3.2.txt"));
    }

    // With Repeat on, the trace goes on in rounds over the hops of its first
    // pass until Stop. Each row shows its hop's statistics, the first pass
    // counted; an address besides the first stands under its hop; a hop
    // silent at first shows who answered later; the report carries it all.
    void repeatKeepsStatisticsPerHop()
    {
        // Nine answers make three rounds of three hops. By hop they read 1, 3, 2 ms; silent, 5 ms,
        // silent; and 3, 5, 4 ms. In round 3 the first hop answers from a second address,
        // 10.200.1.9.
        f->fakes.echo.answers = script({"expired 10.200.1.1 1", "-", "reply 10.200.3.2 3",
                                        "expired 10.200.1.1 3", "expired 10.200.2.2 5", "reply 10.200.3.2 5",
                                        "expired 10.200.1.9 2", "-", "reply 10.200.3.2 4"});
        QVERIFY(t.list()->isColumnHidden(4));
        t.repeatEvery(QStringLiteral("1"));
        QVERIFY(!t.list()->isColumnHidden(4) && !t.list()->isColumnHidden(10));
        QCOMPARE(t.list()->headerItem()->text(4), QStringLiteral("Loss %"));
        QCOMPARE(t.list()->headerItem()->text(10), QStringLiteral("StDev"));

        t.trace(target);
        QTRY_COMPARE(t.traceRoute()->text(), QStringLiteral("Stop"));
        QTRY_COMPARE(t.status(), QStringLiteral("Repeating: Round 3"));
        // The status turns to round 3 as that round is under way, so this waits for the last hop
        // to show 3 sent and a last time of 4. Stopping then leaves exactly nine probes, before a
        // fourth round runs past the script.
        QTRY_VERIFY(t.statistics(2).startsWith(QLatin1String("0.0%|3|4|")));
        t.stopAndWait(5000);

        QCOMPARE(f->fakes.echo.requests.size(), 9);
        QCOMPARE(t.status(), QStringLiteral("Trace Route has Completed"));
        // Address and time stay those of the first pass, 1 ms for hop 1 although its last answer
        // took 2. The silent hop 2 gains the address that answered later but keeps time 0.
        QCOMPARE(t.rows(), (QStringList{" # 01|10.200.1.1||1", " # 02|10.200.2.2||0", " # 03|10.200.3.2||3"}));
        // Loss, sent, last, average, best, worst and deviation. The times 1, 3, 2 average 2.0, and
        // the deviation divides by the count: the root of 2/3 is 0.8, where dividing by count less
        // one would give 1.0.
        QCOMPARE(t.statistics(0), QStringLiteral("0.0%|3|2|2.0|1|3|0.8"));
        // Two of three probes were lost, which is 66.7%. The times are taken over answers alone,
        // so the single 5 ms is last, average, best and worst, with deviation 0.0.
        QCOMPARE(t.statistics(1), QStringLiteral("66.7%|3|5|5.0|5|5|0.0"));
        QCOMPARE(t.statistics(2), QStringLiteral("0.0%|3|4|4.0|3|5|0.8"));
        QCOMPARE(t.list()->topLevelItem(0)->childCount(), 1);
        QCOMPARE(t.list()->topLevelItem(0)->child(0)->text(1), QStringLiteral("10.200.1.9"));

        QTest::mouseClick(t.saveToFile(), Qt::LeftButton);
        auto* report = qobject_cast<ReportWindow*>(f->tools().find(Tool::FrmSaveTrace));
        QVERIFY(report);
        // Four heading lines, eleven lines for each of three hops (four as in a plain trace and
        // seven of statistics), and one "Also From" line under hop 1: 38 in all. That extra line
        // is why hop 1 takes 12 lines below.
        QTRY_COMPARE(report->lines().size(), 4 + 3 * 11 + 1);
        const QStringList firstHop = report->lines().mid(4, 12);
        QCOMPARE(firstHop, (QStringList{"Hop:  # 01", "\t  IP: 10.200.1.1", "\t  Host: ", "\t  Time (ms): 1",
                                        "\t  Also From: 10.200.1.9", "\t  Loss %: 0.0%", "\t  Sent: 3",
                                        "\t  Last (ms): 2", "\t  Avg (ms): 2.0", "\t  Best (ms): 1",
                                        "\t  Worst (ms): 3", "\t  StDev (ms): 0.8"}));
    }

    // Stop during the first pass ends the trace there: no round follows.
    void stopDuringTheFirstPass()
    {
        f->fakes.echo.answers = script(threeHops, 300ms);
        t.repeatEvery(QStringLiteral("0.1"));
        t.trace(target);
        // With 300 ms per answer, Stop comes while the second probe is in flight or about to go
        // out. Its row may or may not still be recorded, hence at most two rows, but each probe
        // sent must have its row.
        QTRY_COMPARE(t.rows().size(), 1);
        t.stopAndWait(5000);
        QVERIFY(t.rows().size() <= 2);
        QCOMPARE(f->fakes.echo.requests.size(), t.rows().size());
        QCOMPARE(t.traceRoute()->text(), QStringLiteral("Trace Route"));
    }

    void doubleClickHandsTheHopToThePortScanner_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("how");
        QTest::newRow("router") << 0 << "10.200.1.1" << "double click";
        // The text of the address column is handed over as it stands, even when it is a status
        // text and not an address.
        QTest::newRow("status text") << 1 << "Requested Timed Out" << "double click";
        QTest::newRow("Enter on a row") << 2 << "10.200.3.2" << "Enter";
        // A double click on the empty space hands over the current row, here row 1, which the
        // single click in the test has just selected.
        QTest::newRow("double click below the last row") << 1 << "Requested Timed Out" << "below";
    }
    void doubleClickHandsTheHopToThePortScanner()
    {
        QFETCH(int, row);
        QFETCH(QString, address);
        QFETCH(QString, how);
        QTreeWidget* list = t.list();
        // An empty list: nothing opens.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QTest::qWait(20);
        QVERIFY(!f->tools().find(Tool::FrmPortScanner));

        f->fakes.echo.answers = script({"expired 10.200.1.1 1", "-", "reply 10.200.3.2 3"});
        t.trace(target);
        finish();
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        // Makes the row current and gives the list the focus, which Enter and the double click
        // below the rows both rely on.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        if (how == QLatin1String("Enter"))
            QTest::keyClick(list, Qt::Key_Return);
        else if (how == QLatin1String("below"))
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                               QPoint(rect.center().x(), list->viewport()->height() - 5));
        else
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());

        QTRY_VERIFY(f->tools().find(Tool::FrmPortScanner));
        // ScannerStandIn has no Q_OBJECT, so qobject_cast can't be used; the cast holds because
        // init() registered this type under FrmPortScanner.
        auto* scanner = static_cast<ScannerStandIn*>(f->tools().find(Tool::FrmPortScanner));
        QTRY_COMPARE(scanner->targets, QStringList{address});
        // Enter stayed in the list: no trace was started by it.
        QCOMPARE(f->fakes.echo.requests.size(), 3);
    }

    void theChooserOpensThisWindowOnce()
    {
        // The window init() opened has to go first, so that round 0 shows the chooser creating one
        // and round 1 shows it finding that same one again.
        delete t.w;
        FrmTrace* opened = nullptr;
        for (int round = 0; round < 2; ++round) {
            ToolWindow* chooser = f->tools().OpenToolWindow(Tool::FrmTraceMenu);
            child<QRadioButton>(chooser, QStringLiteral("Option1"))->setChecked(true);
            QTest::mouseClick(child<QPushButton>(chooser, QStringLiteral("Command1")), Qt::LeftButton);
            QTRY_VERIFY(!f->tools().find(Tool::FrmTraceMenu));
            auto* trace = qobject_cast<FrmTrace*>(f->tools().find(Tool::FrmTrace));
            QVERIFY(trace);
            if (!opened)
                opened = trace;
            QCOMPARE(trace, opened);
        }
        QCOMPARE(opened->windowTitle(), QStringLiteral("Trace Route With API"));
    }

    void aTraceStartsWithoutTheLastTargetAndStatus()
    {
        f->fakes.echo.answers = script(threeHops);
        t.trace(target);
        finish();
        QCOMPARE(t.status(), QStringLiteral("Trace Route has Completed"));
        // Fails at the lookup, before anything new is shown, so any address, status or row still
        // visible would be left over from the first trace.
        t.trace(QStringLiteral("nosuch.invalid"));
        finish();
        QCOMPARE(f->dialogs.messages.size(), 1);
        QCOMPARE(t.ip(), QString());
        QCOMPARE(t.status(), QString());
        QVERIFY(t.rows().isEmpty());
    }

    void hostOfSixtyFiveCharacters()
    {
        const QString name(65, QLatin1Char('h'));
        // The resolver knows this name, so the error can't be blamed on a failed lookup; it comes
        // from the name itself, and no probe is sent.
        f->fakes.resolver.hosts[name] = {target};
        t.trace(name);
        finish();
        QCOMPARE(f->dialogs.messages.size(), 1);
        QVERIFY2(f->dialogs.messages[0].text.startsWith(
                     QLatin1String("Error 5: Invalid procedure call or argument\r\nin vbGetHostByName\r\n")),
                 qPrintable(f->dialogs.messages[0].text));
        QVERIFY(f->fakes.echo.requests.isEmpty());
        QVERIFY(t.rows().isEmpty());
        QCOMPARE(t.ip(), QString());
    }

    void aTargetAnsweringFromAnotherAddressIsProbedToTheLastTtl()
    {
        // Every answer comes from 10.200.9.9, never from the address in the
        // IP label: the trace never completes and stops after TTL 255.
        QStringList answers;
        // Five answers more than there are TTLs, so the trace stops because of its limit and not
        // because the script ran dry.
        for (int i = 0; i < TraceRun::MaxTtl + 5; ++i)
            answers << QStringLiteral("reply 10.200.9.9 1");
        f->fakes.echo.answers = script(answers);
        t.trace(target);
        // 255 probes may take longer than finish() allows, so this waits up to 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(t.idle(), 30000);

        QStringList rows;
        QList<int> ttls;
        for (int ttl = 1; ttl <= TraceRun::MaxTtl; ++ttl) {
            rows << QStringLiteral(" # %1|10.200.3.2||1").arg(ttl, 2, 10, QLatin1Char('0'));
            ttls << ttl;
        }
        QCOMPARE(t.rows(), rows);
        QCOMPARE(requestedTtls(), ttls);
        QCOMPARE(t.status(), QStringLiteral("Tracing Route To 10.200.3.2"));
        QTRY_VERIFY(t.saveToFile()->isEnabled());
    }

    void destroyingTheWindowEndsTheProbeItWaitsFor()
    {
        f->fakes.echo.answers = script(threeHops, 60000ms);
        t.trace(target);
        QTRY_COMPARE(f->fakes.echo.pending, 1);
        f->tools().destroyAll();
        // Checked at once, without polling: the probe has to end as part of the destruction. Its
        // answer is a minute away, so it can't have ended by itself.
        QCOMPARE(f->fakes.echo.pending, 0);
        QTest::qWait(20);
        QCOMPARE(f->fakes.echo.requests.size(), 1);
    }

    void labelsThatShowAValueExposeIt()
    {
        f->fakes.echo.answers = script(threeHops);
        t.trace(target);
        finish();
        for (const char* name : {"IP", "Label1"}) {
            auto* label = t.child<QLabel>(name);
            QVERIFY(!label->text().isEmpty());
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
            // The accessible name has to be the value shown, so it is read out; the description is
            // left to say what the value means and must not be empty.
            QCOMPARE(a->text(QAccessible::Name), label->text());
            QVERIFY(!a->text(QAccessible::Description).isEmpty());
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(t.list())->text(QAccessible::Description), t.list()->toolTip());
        const QString clash = WindowChecks::accessibleNamesUnique(t.w);
        QVERIFY2(clash.isEmpty(), qPrintable(clash));
    }

    void layoutKeepsEveryTextWhole()
    {
        f->fakes.echo.answers = script({"unreachable 10.200.1.1 1"});
        t.trace(target);
        finish();
        QTreeWidget* list = t.list();
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("Destination Host Not Reachable"));
        // Kept so that the column can be fitted to its text for the comparison and then set back,
        // leaving the window's own layout for the checks that follow.
        const int width = list->columnWidth(1);
        list->resizeColumnToContents(1);
        QVERIFY2(list->columnWidth(1) <= width, qPrintable(QStringLiteral("%1 > %2").arg(list->columnWidth(1)).arg(width)));
        list->setColumnWidth(1, width);
        // A gap between the host box and its button.
        QVERIFY(t.host()->geometry().right() + 4 <= t.traceRoute()->geometry().left());
        // At its minimum size the frame is whole and the list shows rows.
        t.w->resize(t.w->minimumSize());
        QTRY_COMPARE(t.w->size(), t.w->minimumSize());
        auto* frame = t.child<QWidget>("Frame1");
        QVERIFY(t.w->rect().contains(frame->geometry()));
        QVERIFY(frame->geometry().bottom() < list->geometry().top());
        // At least three rows high, measured by the height of the one row present.
        QVERIFY(list->viewport()->height() >= 3 * list->visualItemRect(list->topLevelItem(0)).height());
    }

    void blanksVanishWhenTheHostLosesTheFocus()
    {
        t.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.w));
        t.host()->setFocus();
        QTest::keyClicks(t.host(), QStringLiteral(" 10.200. 3.2 "));
        // While the box has the focus its text stays as typed; the blanks, those inside the
        // address included, go only when Tab moves the focus on.
        QCOMPARE(t.host()->text(), QStringLiteral(" 10.200. 3.2 "));
        QTest::keyClick(t.host(), Qt::Key_Tab);
        QTRY_VERIFY(!t.host()->hasFocus());
        QCOMPARE(t.host()->text(), target);
    }
};

// TestFrmTrace is defined in this .cpp, so its moc output has to be included below, after the
// class.
QTEST_MAIN(TestFrmTrace)
#include "tst_frmtrace.moc"
