#include "fakes/fakeplatform.h"
#include "sockets/frmportscanner.h"
#include "icmp/frmtracemenu.h"
#include "platform/icmpstatus.h"
#include "ui/reportwindow.h"
#include "fakes/scripteddialogs.h"
#include "icmp/tracewindow.h"

#include <QListWidget>
#include <QRadioButton>

using namespace std::chrono_literals;

namespace {

const QString target = QStringLiteral("10.200.3.2");

// "<status> <address> <ms>" answers a probe; "-" lets it time out.
std::deque<FakeIcmpEcho::Answer> script(const QStringList& answers, std::chrono::milliseconds delay = 0ms)
{
    std::deque<FakeIcmpEcho::Answer> result;
    for (const QString& answer : answers) {
        const QStringList f = answer.split(QLatin1Char(' '));
        if (f.size() == 3)
            result.push_back({FakeIcmpEcho::reply(f[1], f[2].toUInt(), 32, 64, f[0].toUInt()), delay});
        else
            result.push_back({std::nullopt, delay});
    }
    return result;
}

const QStringList threeHops{"11013 10.200.1.1 1", "11013 10.200.2.2 2", "0 10.200.3.2 3"};

} // namespace

// FrmTrace with a scripted echo and resolver.
class TestFrmTrace : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakePlatform> fakes;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<ToolRegistry> tools;
    TraceWindow t{nullptr};

    QList<int> requestedTtls() const
    {
        QList<int> ttls;
        for (const FakeIcmpEcho::Request& r : fakes->echo.requests)
            ttls << r.ttl;
        return ttls;
    }
    void finish() { QTRY_VERIFY_WITH_TIMEOUT(t.idle(), 10000); }

private Q_SLOTS:
    void init()
    {
        fakes = std::make_unique<FakePlatform>();
        platform = std::make_unique<Platform>(fakes->platform());
        dialogs = std::make_unique<ScriptedDialogs>();
        tools = std::make_unique<ToolRegistry>(*platform, *dialogs);
        ReportWindow::registerInstances(*tools);
        tools->registerTool<FrmTrace>(Tool::FrmTrace);
        tools->registerTool<FrmTraceMenu>(Tool::FrmTraceMenu);
        tools->registerTool<FrmPortScanner>(Tool::FrmPortScanner);
        t.w = tools->OpenToolWindow<FrmTrace>(Tool::FrmTrace);
        fakes->resolver.names = {{"10.200.1.1", "r1.lab"}, {"10.200.3.2", "target.lab"}};
    }
    void cleanup()
    {
        for (Tool tool : {Tool::FrmTrace, Tool::FrmTraceMenu, Tool::FrmPortScanner, Tool::FrmSaveTrace})
            delete tools->find(tool);
        tools.reset();
    }

    void aRowPerProbe_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("status");
        QTest::newRow("target three hops away")
            << threeHops
            << QStringList{" # 01|10.200.1.1||1", " # 02|10.200.2.2||2", " # 03|10.200.3.2||3"}
            << "Trace Route has Completed";
        QTest::newRow("silent router: the next row is the next TTL")
            << QStringList{"11013 10.200.1.1 1", "-", "0 10.200.3.2 3"}
            << QStringList{" # 01|10.200.1.1||1", " # 02|Requested Timed Out||0", " # 03|10.200.3.2||3"}
            << "Trace Route has Completed";
        QTest::newRow("error status ends the trace")
            << QStringList{"11013 10.200.1.1 1", "11003 10.200.2.2 2", "0 10.200.3.2 3"}
            << QStringList{" # 01|10.200.1.1||1", " # 02|Destination Host Not Reachable||2"}
            << "Tracing Route To 10.200.3.2";
    }
    void aRowPerProbe()
    {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, rows);
        QFETCH(QString, status);
        fakes->echo.answers = script(answers);

        t.trace(target);
        finish();

        QCOMPARE(t.rows(), rows);
        QCOMPARE(t.status(), status);
        QCOMPARE(t.ip(), target);
        QCOMPARE(t.list()->currentItem(), t.list()->topLevelItem(0));
        QList<int> ttls;
        for (int ttl = 1; ttl <= rows.size(); ++ttl)
            ttls << ttl;
        QCOMPARE(requestedTtls(), ttls);
        for (const FakeIcmpEcho::Request& r : fakes->echo.requests) {
            QCOMPARE(r.data, QByteArray(32, ' '));
            QCOMPARE(r.timeout, 2700ms);
        }
        QTRY_VERIFY(t.saveToFile()->isEnabled());
    }

    void aNewTraceStartsAfresh()
    {
        // The first trace ends on the target (and its address was the last
        // reply); the second meets a silent first hop that must not pass for
        // the target.
        fakes->echo.answers = script({"0 10.200.3.2 1", "-", "11013 10.200.1.1 1", "0 10.200.3.2 2"});
        t.trace(target);
        finish();
        QCOMPARE(t.rows().size(), 1);
        t.trace(target);
        finish();
        QCOMPARE(t.rows(), (QStringList{" # 01|Requested Timed Out||0", " # 02|10.200.1.1||1", " # 03|10.200.3.2||2"}));
    }

    void aHostThatDoesNotResolveEndsTheTrace()
    {
        t.trace(QStringLiteral("nosuch.invalid"));
        finish();
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages[0].text, QStringLiteral("Winsock Error 11001"));
        QCOMPARE(dialogs->messages[0].title, QString());
        QVERIFY(fakes->echo.requests.isEmpty());
        QVERIFY(t.rows().isEmpty());
        QCOMPARE(t.ip(), QString());
    }

    void anEmptyHostIsRefused()
    {
        t.w->TraceRT2_Click();
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages[0].text, QStringLiteral("Please enter a domain name."));
        QCOMPARE(dialogs->messages[0].title, QStringLiteral("Halvix"));
        QCOMPARE(dialogs->messages[0].icon, MessageIcon::Critical);
        QVERIFY(t.resolve()->isEnabled());
        QVERIFY(t.status().isEmpty());
        QVERIFY(fakes->echo.requests.isEmpty());
    }

    void aSecondPressWhileTracingIsIgnored()
    {
        fakes->echo.answers = script(threeHops, 50ms);
        t.trace(target);
        QTRY_COMPARE(fakes->echo.pending, 1);
        QTest::mouseClick(t.traceRoute(), Qt::LeftButton);
        finish();
        QCOMPARE(requestedTtls(), (QList<int>{1, 2, 3}));
        QCOMPARE(t.rows().size(), 3);
    }

    void emptyingTheHostLeavesTheTrace()
    {
        fakes->echo.answers = script(threeHops, 50ms);
        t.trace(target);
        QTRY_COMPARE(fakes->echo.pending, 1);
        t.host()->clear();
        QTRY_COMPARE(fakes->echo.pending, 0);
        QTest::qWait(0);
        QCOMPARE(fakes->echo.requests.size(), 1);
        QVERIFY(t.rows().isEmpty()); // the answer came with no host to record it for
        QVERIFY(!t.resolve()->isEnabled());

        // The window is free for the next trace.
        fakes->echo.answers = script(threeHops);
        t.trace(target);
        finish();
        QCOMPARE(t.rows().size(), 3);
    }

    void closingEndsTheTrace()
    {
        fakes->echo.answers = script(threeHops, 100ms);
        t.trace(target);
        QTRY_COMPARE(fakes->echo.pending, 1);
        t.w->closeWindow();
        QTRY_VERIFY(!tools->find(Tool::FrmTrace));
        QTRY_COMPARE(fakes->echo.pending, 0);
        QTest::qWait(50);
        QCOMPARE(fakes->echo.requests.size(), 1);
    }

    void resolveNamesEveryHop()
    {
        fakes->echo.answers = script({"11013 10.200.1.1 1", "-", "11013 10.200.2.2 2", "0 10.200.3.2 3"});
        t.trace(target, true);
        finish();
        QCOMPARE(t.rows(), (QStringList{" # 01|10.200.1.1|r1.lab|1", " # 02|Requested Timed Out|Unable To Resolve|0",
                                        " # 03|10.200.2.2|Unable To Resolve|2", " # 04|10.200.3.2|target.lab|3"}));
        QCOMPARE(t.status(), QStringLiteral("Resolving IP To Host Is Complete."));
        QCOMPARE(t.list()->currentItem(), t.list()->topLevelItem(3));
        // A status text is never looked up.
        QCOMPARE(fakes->resolver.lookups,
                 (QStringList{target, "10.200.1.1", "10.200.2.2", "10.200.3.2"}));
        QTRY_VERIFY(t.saveToFile()->isEnabled());
    }

    void resolveWithNoRowsDoesNothing()
    {
        QTest::mouseClick(t.resolve(), Qt::LeftButton);
        QTest::qWait(20);
        QVERIFY(t.status().isEmpty());
        QVERIFY(fakes->resolver.lookups.isEmpty());
    }

    void saveToFileWritesTheReport()
    {
        fakes->echo.answers = script({"11013 10.200.1.1 1", "-", "0 10.200.3.2 3"});
        t.trace(target, true);
        finish();
        QTRY_VERIFY(t.saveToFile()->isEnabled());
        QTest::mouseClick(t.saveToFile(), Qt::LeftButton);

        auto* report = qobject_cast<ReportWindow*>(tools->find(Tool::FrmSaveTrace));
        QVERIFY(report);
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

    void doubleClickHandsTheHopToThePortScanner_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("router") << 0 << "10.200.1.1" << false;
        QTest::newRow("status text") << 1 << "Requested Timed Out" << false;
        QTest::newRow("Enter on a row") << 2 << "10.200.3.2" << true;
    }
    void doubleClickHandsTheHopToThePortScanner()
    {
        QFETCH(int, row);
        QFETCH(QString, address);
        QFETCH(bool, byKeyboard);
        QTreeWidget* list = t.list();
        // An empty list: nothing opens.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QTest::qWait(20);
        QVERIFY(!tools->find(Tool::FrmPortScanner));

        fakes->echo.answers = script({"11013 10.200.1.1 1", "-", "0 10.200.3.2 3"});
        t.trace(target);
        finish();
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        if (byKeyboard)
            QTest::keyClick(list, Qt::Key_Return);
        else
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());

        QTRY_VERIFY(tools->find(Tool::FrmPortScanner));
        ToolWindow* scanner = tools->find(Tool::FrmPortScanner);
        auto* txtIP = scanner->findChild<QLineEdit*>(QStringLiteral("txtIP"));
        QTRY_COMPARE(txtIP->text(), address);
        // No scan started.
        QVERIFY(scanner->findChild<QPushButton*>(QStringLiteral("cmdScan"))->isEnabled());
        QVERIFY(!scanner->findChild<QPushButton*>(QStringLiteral("cmdStop"))->isEnabled());
        QCOMPARE(scanner->findChild<QListWidget*>(QStringLiteral("lstOpenPorts"))->count(), 0);
    }

    void theChooserOpensThisWindowOnce()
    {
        delete t.w;
        FrmTrace* opened = nullptr;
        for (int round = 0; round < 2; ++round) {
            ToolWindow* chooser = tools->OpenToolWindow(Tool::FrmTraceMenu);
            chooser->findChild<QRadioButton*>(QStringLiteral("Option1"))->setChecked(true);
            QTest::mouseClick(chooser->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
            QTRY_VERIFY(!tools->find(Tool::FrmTraceMenu));
            auto* trace = qobject_cast<FrmTrace*>(tools->find(Tool::FrmTrace));
            QVERIFY(trace);
            if (!opened)
                opened = trace;
            QCOMPARE(trace, opened);
        }
        QCOMPARE(opened->windowTitle(), QStringLiteral("Trace Route With API"));
    }

    void blanksVanishWhenTheHostLosesTheFocus()
    {
        t.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.w));
        t.host()->setFocus();
        QTest::keyClicks(t.host(), QStringLiteral(" 10.200. 3.2 "));
        QCOMPARE(t.host()->text(), QStringLiteral(" 10.200. 3.2 "));
        QTest::keyClick(t.host(), Qt::Key_Tab);
        QTRY_VERIFY(!t.host()->hasFocus());
        QCOMPARE(t.host()->text(), target);
    }
};

QTEST_MAIN(TestFrmTrace)
#include "tst_frmtrace.moc"
