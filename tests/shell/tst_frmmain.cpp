/*
 * Drives the real main window on a fake platform and checks its menus, shortcuts, tool bars,
 * status panels, settings and shutdown. startMainWindow builds a FrmMain, puts a ProbeWindow
 * factory behind the tools in allTools and runs the load sequence; the tests then trigger actions
 * and look at the tool registry, the MDI area and the fakes' records. The probes report through
 * two counters at namespace scope, which init clears together with the fakes' records. The
 * settings store has to exist before the main window starts and is deleted after it.
 */
#include "netstate/frmbandwidth.h"
#include "shell/frmmain.h"
#include "shell/settingsstore.h"
#include "support/fakeplatform.h"
#include "support/scripteddialogs.h"
#include "ui/imagelists.h"
#include "ui/toolwindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <map>

// Lets Tool be a column type in the data tables, where Qt Test handles values by their meta type.
Q_DECLARE_METATYPE(Tool)

namespace {

// How many probes were made for each tool in the current test. Without the clearing in init, a
// second test that opens the same tool would read 2 where expectOpensOnce wants 1.
std::map<Tool, int> created;
// Stays 0 as long as no probe receives a close event, which is how the shutdown test knows that
// the tools were not asked.
int closesAsked = 0;

// Stands in for every tool window: counts how often each tool is made.
class ProbeWindow : public ToolWindow
{
public:
    ProbeWindow(ToolRegistry& tools, Tool tool)
        : ToolWindow(tools, QIcon(), QSize(200, 120))
    {
        ++created[tool];
        auto* label = new QLabel(QStringLiteral("Host:"), this);
        auto* box = new QLineEdit(this);
        // The focus test finds the box by this name. The label comes before it but takes no focus,
        // so the box is the first control the keyboard can reach.
        box->setObjectName(QStringLiteral("firstControl"));
        label->setBuddy(box);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label);
        layout->addWidget(box);
    }

protected:
    // Refuses, as a window with a running operation does.
    void closeEvent(QCloseEvent* event) override
    {
        // Counted before the refusal, so that a close request leaves a trace even though the
        // window stays open.
        ++closesAsked;
        event->ignore();
    }
};

// The tools that get a probe, the same 18 that the menu table below lists. A tool added to that
// table but not here would keep the factory FrmMain gave it, its count would stay 0, and
// expectOpensOnce would fail.
const Tool allTools[] = {
    Tool::FrmBandwidth, Tool::FrmIpScan,  Tool::FrmIpCalc,    Tool::FrmIpConvert, Tool::FrmNetStat3,
    Tool::FrmOnline,    Tool::FrmPing,    Tool::FrmPortListen, Tool::FrmPortScanner, Tool::FrmResolve,
    Tool::FrmIpConfig,  Tool::FrmTime,    Tool::FrmTraceMenu, Tool::FrmWhois,     Tool::FrmStats,
    Tool::FrmSettings,  Tool::frmAbout,   Tool::frmWebUpdate,
};

} // namespace

class TestFrmMain : public QObject
{
    Q_OBJECT

    FakePlatform fakes;
    // Built from fakes, so fakes has to be declared above it: members are initialised in the order
    // of their declaration.
    Platform platform = fakes.platform();
    ScriptedDialogs dialogs;
    // Made in init, before the main window, so that a test can write settings that the start then
    // reads.
    std::unique_ptr<TemporarySettingsStore> store;
    // Held by pointer so that one test can run the program twice. On a second start the new window
    // is built before the assignment deletes the old one.
    std::unique_ptr<FrmMain> w;

    void startMainWindow()
    {
        w = std::make_unique<FrmMain>(platform, dialogs);
        // Done before the load sequence, so that the probes are in place from the start. The
        // lambda copies the tool, since it runs long after the loop variable is gone.
        for (Tool tool : allTools)
            w->tools().registerTool(tool, [tool](ToolRegistry& t) { return new ProbeWindow(t, tool); });
        w->MDIForm_Load();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTRY_VERIFY(!w->statusPanelText(3).isEmpty()); // the load sequence has finished
    }

    // Looks a menu item up by its object name, spelled just as the program spells it.
    // "MeunPortListener" and "MwnuWhois" are such names; a corrected spelling would find nothing
    // and give null.
    QAction* action(const QString& name) { return w->findChild<QAction*>(name); }

    // Runs an action and checks that exactly one window of the tool exists
    // and is the active child window.
    void expectOpensOnce(Tool tool, const std::function<void()>& use)
    {
        use();
        ToolWindow* first = w->tools().find(tool);
        QVERIFY(first);
        // The second use has to bring back the window of the first. Equal pointers alone would not
        // prove that, as a new window can land at the address of a deleted one, so the count of
        // probes made has to be 1 as well.
        use();
        QCOMPARE(w->tools().find(tool), first);
        QCOMPARE(created[tool], 1);
        // The MDI area knows the tool by the frame around it, so the frame is compared and not the
        // tool window itself.
        QCOMPARE(w->mdiArea()->activeSubWindow(), first->frame());
    }

private Q_SLOTS:
    void init()
    {
        created.clear();
        closesAsked = 0;
        fakes.sound.played.clear();
        fakes.shell.opened.clear();
        // The traffic test appends a row and raises its counters. Copying the rows of a fresh
        // table undoes that, as fakes lives as long as the test object.
        fakes.interfaces.rows = FakeInterfaceTable().rows;
        store = std::make_unique<TemporarySettingsStore>();
    }
    void cleanup()
    {
        // The order matters: the main window goes while its settings store still exists.
        w.reset();
        store.reset();
    }

    // With nothing stored, the defaults have to show: a normal window that is not kept on top, a
    // running traffic timer and the startup sound.
    void firstStartWithAnEmptyStore()
    {
        startMainWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Halvix"));
        QVERIFY(!w->isMaximized());
        QVERIFY(!(w->windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(w->trafficTimerRunning());
        QCOMPARE(w->findChild<QTimer*>(QStringLiteral("Timer1"))->interval(), 250);
        QCOMPARE(fakes.sound.played.size(), 1);
        // Just the end of the path is compared, so the folder in front of it may differ from one
        // machine to another.
        QVERIFY(fakes.sound.played[0].endsWith(QStringLiteral("/Sounds/startup.wav")));
        QCOMPARE(w->statusPanelText(2), QStringLiteral("labhost"));
        QCOMPARE(w->statusPanelText(3), QStringLiteral("10.200.1.2"));
        auto* panel2 = w->findChild<QWidget*>(QStringLiteral("StatusBar1_panel2"));
        auto* panel3 = w->findChild<QWidget*>(QStringLiteral("StatusBar1_panel3"));
        auto* panel4 = w->findChild<QWidget*>(QStringLiteral("StatusBar1_panel4"));
        QCOMPARE(panel2->toolTip(), QStringLiteral("Current Local Computer Name"));
        QCOMPARE(panel3->toolTip(), QStringLiteral("Current Local IP Address"));
        QCOMPARE(panel4->toolTip(), QStringLiteral("Bandwidth Meter"));
        // A screen reader reads what the text panels show, and what they are.
        for (auto [panel, description] : {std::pair{panel2, "Current Local Computer Name"},
                                          std::pair{panel3, "Current Local IP Address"}}) {
            QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(panel);
            // The name has to be the text shown, so that the reader speaks "labhost" itself; what
            // the text means goes into the description, with the same words as the tooltip.
            QCOMPARE(reader->text(QAccessible::Name), qobject_cast<QLabel*>(panel)->text());
            QCOMPARE(reader->text(QAccessible::Description), QLatin1String(description));
        }
    }

    void storedSettingsShapeTheStart_data()
    {
        QTest::addColumn<QString>("maximise");
        // One flag for three settings: "1" turns the startup sound and the bandwidth meter off and
        // always-on-top on, each the opposite of its default.
        QTest::addColumn<QString>("switchesOff");
        QTest::addColumn<bool>("maximised");
        QTest::newRow("maximise 1") << "1" << "0" << true;
        // Just 1 means maximised. A stored 2 has to count as normal and not as merely "not zero".
        QTest::newRow("maximise 2 stays normal") << "2" << "0" << false;
        QTest::newRow("switches off") << "0" << "1" << false;
    }
    void storedSettingsShapeTheStart()
    {
        QFETCH(QString, maximise);
        QFETCH(QString, switchesOff);
        QFETCH(bool, maximised);
        // Written before the main window exists, since the start is what reads the store.
        store->write(QStringLiteral("Settings/maximise"), maximise);
        if (switchesOff == u"1") {
            store->write(QStringLiteral("Settings/startupsound"), QStringLiteral("0"));
            store->write(QStringLiteral("Settings/bandwidth"), QStringLiteral("0"));
            store->write(QStringLiteral("Settings/alwaysontop"), QStringLiteral("1"));
        }
        startMainWindow();
        // The window may reach its maximised state some time after it is first exposed, so the
        // comparison is repeated.
        QTRY_COMPARE(w->isMaximized(), maximised);
        const bool off = switchesOff == u"1";
        // All three settings are compared with the one flag: with the switches off there is no
        // sound and no timer, but the window stays on top.
        QCOMPARE(fakes.sound.played.isEmpty(), off);
        QCOMPARE(w->trafficTimerRunning(), !off);
        QCOMPARE(bool(w->windowFlags() & Qt::WindowStaysOnTopHint), off);
    }

    void menuItemsOpenTheirWindowOnce_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<Tool>("tool");
        QTest::newRow("MenuBandwidth") << "MenuBandwidth" << "Bandwidth Monitor" << "F1" << Tool::FrmBandwidth;
        QTest::newRow("MenuIpScan") << "MenuIpScan" << "IP Address Scanner" << "Ctrl+F1" << Tool::FrmIpScan;
        QTest::newRow("MenuIP") << "MenuIP" << "IP Calculator" << "Ctrl+F2" << Tool::FrmIpCalc;
        QTest::newRow("MenuIPConvert") << "MenuIPConvert" << "IP Converter" << "Ctrl+F3" << Tool::FrmIpConvert;
        QTest::newRow("MenuNetstat") << "MenuNetstat" << "NetStat" << "F2" << Tool::FrmNetStat3;
        QTest::newRow("MenuOnOffLine") << "MenuOnOffLine" << "Online - Offline Checker" << "F3" << Tool::FrmOnline;
        QTest::newRow("MenuPing") << "MenuPing" << "Ping" << "F4" << Tool::FrmPing;
        QTest::newRow("MeunPortListener") << "MeunPortListener" << "Port Listener" << "F5" << Tool::FrmPortListen;
        QTest::newRow("MenuPortScan") << "MenuPortScan" << "Port Scanner" << "F6" << Tool::FrmPortScanner;
        // In menu text a doubled ampersand shows as one; a single one would mark the next
        // character as the access key.
        QTest::newRow("MenuResolve") << "MenuResolve" << "Resolve Host && IP" << "F7" << Tool::FrmResolve;
        QTest::newRow("menuIPConfig") << "menuIPConfig" << "TCP/IP Configuration" << "Ctrl+F7" << Tool::FrmIpConfig;
        QTest::newRow("MenuTime") << "MenuTime" << "Time Sync" << "F8" << Tool::FrmTime;
        QTest::newRow("MenuTrace") << "MenuTrace" << "Trace Route" << "F9" << Tool::FrmTraceMenu;
        QTest::newRow("MwnuWhois") << "MwnuWhois" << "Whois && MX Lookup" << "F11" << Tool::FrmWhois;
        QTest::newRow("MenuStats") << "MenuStats" << "Stats..." << "F12" << Tool::FrmStats;
        QTest::newRow("MenuSettings") << "MenuSettings" << "Settings..." << "" << Tool::FrmSettings;
        QTest::newRow("MenuAbout") << "MenuAbout" << "About..." << "" << Tool::frmAbout;
        QTest::newRow("MenuCheck") << "MenuCheck" << "Check For Update..." << "" << Tool::frmWebUpdate;
    }
    void menuItemsOpenTheirWindowOnce()
    {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(Tool, tool);
        startMainWindow();
        QAction* menuItem = action(item);
        QVERIFY(menuItem);
        QCOMPARE(menuItem->text(), caption);
        // An empty text gives an empty key sequence, so the last three rows check that their items
        // have no shortcut.
        QCOMPARE(menuItem->shortcut(), QKeySequence(shortcut));
        expectOpensOnce(tool, [&] { menuItem->trigger(); });
    }

    // Shares the table of the menu test, so a row added there is checked by its shortcut as well.
    void shortcutsOpenTheirWindowOnce_data() { menuItemsOpenTheirWindowOnce_data(); }
    void shortcutsOpenTheirWindowOnce()
    {
        QFETCH(QString, shortcut);
        QFETCH(Tool, tool);
        // Has to come before the key is taken apart below, as an empty sequence has no element 0.
        if (shortcut.isEmpty())
            QSKIP("no shortcut");
        startMainWindow();
        // A window's shortcuts work while it is the active window; being exposed is not enough.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The shortcuts in the table are single key presses, so element 0 is the whole of each.
        // "Ctrl+F1" splits into the key F1 and the Control modifier.
        const QKeyCombination key = QKeySequence(shortcut)[0];
        expectOpensOnce(tool, [&] { QTest::keyClick(w.get(), key.key(), key.keyboardModifiers()); });
    }

    void toolbarPositionsOpenTheirWindowOnce_data()
    {
        QTest::addColumn<QString>("bar");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<Tool>("tool");
        const std::pair<const char*, Tool> left[] = {
            {"Bandwidth Monitor", Tool::FrmBandwidth}, {"IP Address Scanner", Tool::FrmIpScan},
            {"IP Calculator", Tool::FrmIpCalc},         {"IP Converter", Tool::FrmIpConvert},
            {"NetStat", Tool::FrmNetStat3},             {"Online - Offline Checker", Tool::FrmOnline},
            {"Ping", Tool::FrmPing},                    {"Port Listener", Tool::FrmPortListen},
            {"Port Scanner", Tool::FrmPortScanner},     {"Resolve Host && IP", Tool::FrmResolve},
        };
        // Positions 1 to 7 of the right bar. Position 8 opens the web page and has its own test,
        // so About, at 9, gets a separate row below the loops. The tooltips differ from the menu
        // captions in places: "Settings" here, "Settings..." there.
        const std::pair<const char*, Tool> right[] = {
            {"TCP/IP Configuration", Tool::FrmIpConfig}, {"Time Sync", Tool::FrmTime},
            {"Trace Route", Tool::FrmTraceMenu},         {"Whois && MX Lookup", Tool::FrmWhois},
            {"Stats", Tool::FrmStats},                   {"Settings", Tool::FrmSettings},
            {"Check For Update", Tool::frmWebUpdate},
        };
        for (int i = 0; i < 10; ++i)
            QTest::addRow("Toolbar1 %d", i + 1) << "Toolbar1" << i + 1 << left[i].first << left[i].second;
        for (int i = 0; i < 7; ++i)
            QTest::addRow("Toolbar2 %d", i + 1) << "Toolbar2" << i + 1 << right[i].first << right[i].second;
        QTest::addRow("Toolbar2 9") << "Toolbar2" << 9 << "About Halvix" << Tool::frmAbout;
    }
    void toolbarPositionsOpenTheirWindowOnce()
    {
        QFETCH(QString, bar);
        QFETCH(int, position);
        QFETCH(QString, tooltip);
        QFETCH(Tool, tool);
        startMainWindow();
        auto* toolbar = w->findChild<QToolBar*>(bar);
        // Positions count from 1 and the list from 0, so position 9 reads index 8. A separator in
        // the bar would take up a position too.
        QAction* button = toolbar->actions().at(position - 1);
        QCOMPARE(button->toolTip(), tooltip);
        QVERIFY(!button->icon().isNull());
        // The click goes to the real button widget, so it also covers the way from the mouse to
        // the action.
        auto* widget = qobject_cast<QToolButton*>(toolbar->widgetForAction(button));
        expectOpensOnce(tool, [&] { QTest::mouseClick(widget, Qt::LeftButton); });
    }

    void openingAToolPutsTheKeyboardInItsFirstControl()
    {
        startMainWindow();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_F4);
        ToolWindow* ping = w->tools().find(Tool::FrmPing);
        QVERIFY(ping);
        // The focus may move only after the window has opened, so the comparison is repeated.
        QTRY_COMPARE(QApplication::focusWidget(), ping->findChild<QWidget*>(QStringLiteral("firstControl")));
    }

    void positionsOutsideTheBarsDoNothing()
    {
        startMainWindow();
        // 0 and 11 lie just outside the valid range of 1 to 10. The handlers are called directly,
        // as no button has such a position.
        for (int position : {0, 11, -1}) {
            w->Toolbar1_ButtonClick(position);
            w->Toolbar2_ButtonClick(position);
        }
        QVERIFY(w->mdiArea()->subWindowList().isEmpty());
        QVERIFY(fakes.shell.opened.isEmpty());
    }

    void webPageAndBugReportGoToTheShell()
    {
        startMainWindow();
        w->Toolbar2_ButtonClick(8);
        action(QStringLiteral("MenuBug"))->trigger();
        // One list holds both addresses in the order of the calls, so this also checks that each
        // was opened once.
        QCOMPARE(fakes.shell.opened, (QList<QUrl>{QUrl(MakerWebPage), QUrl(BugReportAddress)}));
        QCOMPARE(QUrl(BugReportAddress).scheme(), QStringLiteral("mailto"));
    }

    void toolbarsItemsHideTheRightBar()
    {
        startMainWindow();
        auto* left = w->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        auto* right = w->findChild<QToolBar*>(QStringLiteral("Toolbar2"));
        QCOMPARE(w->toolBarArea(left), Qt::LeftToolBarArea);
        QCOMPARE(w->toolBarArea(right), Qt::RightToolBarArea);

        // The names run crosswise: menuviewright governs Toolbar1 at the left edge, and
        // MenuViewLeft governs Toolbar2 at the right edge. The test holds that pairing fixed, so
        // connecting the items by the side in their names would fail it.
        QAction* rightToolBar = action(QStringLiteral("menuviewright"));
        QAction* leftToolbar = action(QStringLiteral("MenuViewLeft"));
        QVERIFY(rightToolBar->isChecked() && leftToolbar->isChecked());

        leftToolbar->trigger(); // "Left Toolbar" governs the bar at the right edge
        QVERIFY(!leftToolbar->isChecked());
        // isHidden() tells the bar's own state, whereas isVisible() would also depend on the
        // windows around it.
        QVERIFY(right->isHidden());
        QVERIFY(!left->isHidden());
        leftToolbar->trigger();
        QVERIFY(!right->isHidden());

        rightToolBar->trigger();
        QVERIFY(left->isHidden());
        rightToolBar->trigger();
        QVERIFY(!left->isHidden());
    }

    void menusKeepTheirOrder()
    {
        startMainWindow();
        QStringList titles;
        for (QAction* menu : w->menuBar()->actions())
            titles << menu->text();
        // The ampersands belong to the text that is compared, so the access keys are checked along
        // with the order.
        QCOMPARE(titles, (QStringList{"&File", "&View", "&Tools", "&Window", "&Help"}));

        auto names = [&](const QString& menuName) {
            QStringList list;
            for (QAction* item : w->findChild<QMenu*>(menuName)->actions())
                list << item->objectName();
            return list;
        };
        QCOMPARE(names(QStringLiteral("MenuTools")),
                 (QStringList{"MenuBandwidth", "MenuIpScan", "MenuIP", "MenuIpv6Calc", "MenuIPConvert", "MenuNetstat",
                              "MenuOnOffLine", "MenuPing", "MeunPortListener", "MenuPortScan", "MenuResolve",
                              "menuIPConfig", "MenuTime", "MenuTrace", "MwnuWhois", "line3", "MenuStats"}));
        QCOMPARE(names(QStringLiteral("MenuHelp")),
                 (QStringList{"MenuAbout", "Line2", "MenuCheck", "linea", "MenuWeb", "MenuBug", "line4"}));
        QCOMPARE(names(QStringLiteral("MenuView")), (QStringList{"MenuToolsbars", "line1", "MenuSettings"}));
    }

    void windowMenuListsTheOpenWindows()
    {
        startMainWindow();
        action(QStringLiteral("MenuPing"))->trigger();
        action(QStringLiteral("MenuPortScan"))->trigger();
        auto* windowMenu = w->findChild<QMenu*>(QStringLiteral("MenuWindow"));
        // Stands for the user opening the menu: the list of windows can bring itself up to date
        // without a real popup on the screen.
        Q_EMIT windowMenu->aboutToShow();
        const QList<QAction*> items = windowMenu->actions();
        // Three items that arrange windows, one that divides, and one for each of the two open
        // windows. The first window's entry therefore has index 4.
        QCOMPARE(items.size(), 3 + 1 + 2);

        QAction* firstWindow = items[4];
        // Ping was opened first and the port scanner is the active window now, so this choice has
        // to change the active one.
        firstWindow->trigger();
        QCOMPARE(w->mdiArea()->activeSubWindow(), w->tools().find(Tool::FrmPing)->frame());

        action(QStringLiteral("mnuWindowTileVertical"))->trigger();
        const QRect ping = w->tools().find(Tool::FrmPing)->frame()->geometry();
        const QRect scan = w->tools().find(Tool::FrmPortScanner)->frame()->geometry();
        // Vertical tiling puts the windows side by side: the tops are level, and Ping ends before
        // the scanner begins. Horizontal tiling, checked next, puts Ping wholly above the scanner.
        QCOMPARE(ping.top(), scan.top());
        QVERIFY(ping.right() < scan.left());
        action(QStringLiteral("mnuWindowTileHorizontal"))->trigger();
        QVERIFY(w->tools().find(Tool::FrmPing)->frame()->geometry().bottom()
                < w->tools().find(Tool::FrmPortScanner)->frame()->geometry().top());

        // Cascade steps each window down and right and leaves its size alone.
        QWidget* scanFrame = w->tools().find(Tool::FrmPortScanner)->frame();
        // Taken after the tiling, so cascading has to keep the tiled size.
        const QSize scanSize = scanFrame->size();
        action(QStringLiteral("mnuWindowCascade"))->trigger();
        const QPoint pingCorner = w->tools().find(Tool::FrmPing)->frame()->pos();
        QVERIFY(scanFrame->x() > pingCorner.x() && scanFrame->y() > pingCorner.y());
        QCOMPARE(scanFrame->size(), scanSize);
    }

    void trafficIndicatorShowsWhatMovedSinceTheLastPoll()
    {
        InterfaceRow eth;
        eth.index = 2;
        eth.name = QStringLiteral("eth0");
        eth.type = 6;
        // Appended before the start, so that the first poll already knows the row. The changes
        // below reach it as rows[1], which rests on the fake table starting with a single row.
        fakes.interfaces.rows << eth;
        startMainWindow();
        auto* panel4 = w->findChild<QLabel*>(QStringLiteral("StatusBar1_panel4"));
        auto showing = [&](int image) {
            // Compares the pixels, since two pixmaps of the same picture need not be the same
            // object.
            return panel4->pixmap().toImage() == ImageList1::icon(image).pixmap(16, 16).toImage();
        };
        QTRY_VERIFY(showing(4));
        // More than 32 bits can hold, where the limit is 4,294,967,295, so the counters are
        // exercised beyond that range.
        fakes.interfaces.rows[1].octetsReceived += 5'000'000'000ULL;
        QTRY_VERIFY(showing(2));
        // Without new traffic the panel has to go back to image 4, which shows that it compares
        // with the last poll and not with the start. Waiting for it also keeps the received and
        // the sent octets out of the same poll.
        QTRY_VERIFY(showing(4));
        // A single octet is enough to count as traffic sent.
        fakes.interfaces.rows[1].octetsSent += 1;
        QTRY_VERIFY(showing(3));
    }

    void closingWritesEverySettingAndEndsWithoutAskingTools()
    {
        startMainWindow();
        // Changed in memory alone, so the values can reach the store just by being written at the
        // close.
        w->settings().maximise = 1;
        w->settings().alwaysontop = 1;
        w->settings().WebUpdateURL = QStringLiteral("http://127.0.0.1/u.txt");
        action(QStringLiteral("MenuPing"))->trigger();
        // Set up before Exit is chosen, or a signal sent at once would be missed.
        QSignalSpy ended(w.get(), &FrmMain::programEnded);

        action(QStringLiteral("MenuExit"))->trigger();

        QTRY_COMPARE(ended.count(), 1);
        QVERIFY(fakes.sound.played.last().endsWith(QStringLiteral("/Sounds/shutdown.wav")));
        // The tool window was not asked; it is gone before the program ends.
        QCOMPARE(closesAsked, 0);
        // The main window object still exists after the program has ended, as the test owns it, so
        // its registry can be asked.
        QVERIFY(!w->tools().find(Tool::FrmPing));
        // Three of these values were set above; the other three are defaults, which have to be
        // written as well.
        const QStringList expected = {"Settings/maximise=1",     "Settings/startupsound=1",
                                      "Settings/shutdownsound=1", "Settings/bandwidth=1",
                                      "Settings/alwaysontop=1",  "Web Update/WebUpdateURL=http://127.0.0.1/u.txt"};
        for (const QString& pair : expected) {
            const QString key = pair.section(QLatin1Char('='), 0, 0);
            // Takes everything after the first equals sign, so a value that held another one would
            // stay whole. "Settings/maximise=1" gives the key "Settings/maximise" and the value
            // "1".
            QCOMPARE(store->read(key).toString(), pair.section(QLatin1Char('='), 1));
        }
    }

    // The bandwidth window's graph option is a setting: saved on exit and
    // shown again in the next run.
    void trafficGraphKeptBetweenRuns()
    {
        startMainWindow();
        // Puts the real window in place of the probe that startMainWindow registered, since the
        // probe has no graph.
        w->tools().registerTool<FrmBandwidth>(Tool::FrmBandwidth);
        action(QStringLiteral("MenuBandwidth"))->trigger();
        ToolWindow* bandwidth = w->tools().find(Tool::FrmBandwidth);
        QVERIFY(!bandwidth->findChild<QWidget*>(QStringLiteral("picGraph")));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QWidget* frame = bandwidth->frame();
        const QSize without = frame->size();
        // Where the keyboard is: the child window's frame, as the window has
        // no control that takes it.
        auto pressCtrlG = [] {
            QVERIFY(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
        };
        pressCtrlG();
        QVERIFY(bandwidth->findChild<QWidget*>(QStringLiteral("picGraph")));
        // The child window's frame grows with the window and shrinks back.
        QVERIFY(frame->height() > without.height() + 100);
        // The tool window is a child of the frame, so its geometry is in the frame's coordinates
        // and can be compared directly.
        QVERIFY(frame->rect().contains(bandwidth->geometry()));
        pressCtrlG();
        QVERIFY(!bandwidth->findChild<QWidget*>(QStringLiteral("picGraph")));
        QCOMPARE(frame->size(), without);
        // The third press leaves the graph on, the state that Exit has to save.
        pressCtrlG();
        // The menu key on the frame opens the window's menu with the option.
        QStringList offered;
        // Queued before the menu is opened, because the menu runs its own event loop and sendEvent
        // returns once it has closed. The timer fires inside that loop, notes the items and closes
        // the menu; without it the test would wait for ever. If no menu comes up, offered stays
        // empty and the comparison fails.
        QTimer::singleShot(0, w.get(), [&offered] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* item : menu->actions())
                    offered << item->text() + QLatin1Char('\t') + item->shortcut().toString();
                menu->close();
            }
        });
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), frame->mapToGlobal(QPoint()));
        QCoreApplication::sendEvent(frame, &menuKey);
        QCOMPARE(offered, QStringList{QStringLiteral("Traffic &Graph\tCtrl+G")});
        QSignalSpy ended(w.get(), &FrmMain::programEnded);
        action(QStringLiteral("MenuExit"))->trigger();
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(store->read(QStringLiteral("Settings/bandwidthgraph")).toString(), QStringLiteral("1"));

        // The second run uses the same store, as init does not run in between. It registers the
        // probes afresh, so the real window has to be registered again.
        startMainWindow();
        w->tools().registerTool<FrmBandwidth>(Tool::FrmBandwidth);
        action(QStringLiteral("MenuBandwidth"))->trigger();
        bandwidth = w->tools().find(Tool::FrmBandwidth);
        // Visible without any Ctrl+G in this run, so the state can have come just from the store.
        QVERIFY(bandwidth->findChild<QWidget*>(QStringLiteral("picGraph"))->isVisible());
    }
};

QTEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"
