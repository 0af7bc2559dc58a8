#include "shell/frmmain.h"
#include "shell/settingsstore.h"
#include "shell/tooltable.h"
#include "support/fakeplatform.h"
#include "support/scripteddialogs.h"
#include "ui/toolwindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <map>

// Every item of the main window's menus and every button of its tool bars,
// chosen on the real main window with the real tool windows: each opens
// the window it names, or does the one other thing it is for. A tool whose
// item opens nothing fails here.
//
// The platform is the fake one, so that opening a window reaches no
// network: each load only reads the fakes' tables.
namespace {

// The window each item opens, by the item's object name: the window's
// object name, which is its class name as well.
const std::map<QString, QString> windowOf = {
    {"MenuSettings", "FrmSettings"},     {"MenuBandwidth", "FrmBandwidth"},   {"MenuIpScan", "FrmIpScan"},
    {"MenuIP", "FrmIpCalc"},             {"MenuIPConvert", "FrmIpConvert"},   {"MenuNetstat", "FrmNetStat3"},
    {"MenuOnOffLine", "FrmOnline"},      {"MenuPing", "FrmPing"},             {"MeunPortListener", "FrmPortListen"},
    {"MenuPortScan", "FrmPortScanner"},  {"MenuResolve", "FrmResolve"},       {"menuIPConfig", "FrmIpConfig"},
    {"MenuTime", "FrmTime"},             {"MenuTrace", "FrmTraceMenu"},       {"MwnuWhois", "FrmWhois"},
    {"MenuStats", "FrmStats"},           {"MenuAbout", "frmAbout"},           {"MenuCheck", "frmWebUpdate"},
    {"MenuIpv6Calc", "FrmIpv6Calc"},
};

// The menu item each button stands for, in button order.
const QStringList toolbar1Items = {"MenuBandwidth", "MenuIpScan",    "MenuIP",           "MenuIPConvert",
                                   "MenuNetstat",   "MenuOnOffLine", "MenuPing",         "MeunPortListener",
                                   "MenuPortScan",  "MenuResolve"};
const QStringList toolbar2Items = {"menuIPConfig", "MenuTime",  "MenuTrace", "MwnuWhois", "MenuStats",
                                   "MenuSettings", "MenuCheck", "MenuWeb",   "MenuAbout", "MenuExit"};

// The items that open no tool window.
const std::map<QString, QUrl> shellOpens = {{"MenuWeb", QUrl(MakerWebPage)}, {"MenuBug", QUrl(BugReportAddress)}};
const std::map<QString, QString> togglesBar = {{"menuviewright", "Toolbar1"}, {"MenuViewLeft", "Toolbar2"}};
const QStringList arranges = {"mnuWindowCascade", "mnuWindowTileHorizontal", "mnuWindowTileVertical"};
// Exit ends the program; tst_frmmain chooses it and checks the close.
const QString exitItem = QStringLiteral("MenuExit");

} // namespace

class TestEveryMenuEntry : public QObject
{
    Q_OBJECT

    FakePlatform fakes;
    Platform platform = fakes.platform();
    ScriptedDialogs dialogs;
    std::unique_ptr<TemporarySettingsStore> store;
    std::unique_ptr<FrmMain> main;

    void startMainWindow()
    {
        main = std::make_unique<FrmMain>(platform, dialogs);
        main->MDIForm_Load();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        QTRY_VERIFY(!main->statusPanelText(3).isEmpty()); // the start sequence has finished
    }

    QAction* item(const QString& name) { return main->findChild<QAction*>(name); }

    // The open tool windows' names.
    QStringList openWindows() const
    {
        QStringList names;
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
            names << sub->widget()->objectName();
        return names;
    }

    struct Outcome
    {
        ToolWindow* window = nullptr; // the window the item opened
        QString fault;
    };

    // Chooses an item through `choose` and checks that it did what the item
    // named `name` is for.
    Outcome expectItemWorks(const QString& name, const std::function<void()>& choose)
    {
        if (const auto window = windowOf.find(name); window != windowOf.end()) {
            choose();
            // A window may fill itself after its first paint.
            for (int pass = 0; pass < 5; ++pass)
                QCoreApplication::processEvents();
            QMdiSubWindow* active = main->mdiArea()->activeSubWindow();
            auto* tool = active ? qobject_cast<ToolWindow*>(active->widget()) : nullptr;
            if (!tool || !tool->isVisible())
                return {nullptr, QStringLiteral("opened no tool window")};
            const QString className = QString::fromLatin1(tool->metaObject()->className());
            if (tool->objectName() != window->second || className != window->second)
                return {nullptr,
                        QStringLiteral("opened %1 (%2), not %3").arg(tool->objectName(), className, window->second)};
            return {tool, {}};
        }
        if (const auto url = shellOpens.find(name); url != shellOpens.end()) {
            choose();
            if (fakes.shell.opened != QList<QUrl>{url->second})
                return {nullptr, QStringLiteral("did not open ") + url->second.toString()};
        } else if (const auto bar = togglesBar.find(name); bar != togglesBar.end()) {
            auto* toolbar = main->findChild<QToolBar*>(bar->second);
            choose();
            if (!toolbar->isHidden())
                return {nullptr, QStringLiteral("left %1 shown").arg(bar->second)};
            choose();
            if (toolbar->isHidden())
                return {nullptr, QStringLiteral("did not show %1 again").arg(bar->second)};
        } else if (arranges.contains(name)) {
            choose();
        } else {
            return {nullptr, QStringLiteral("nothing says what this item does")};
        }
        return {};
    }

    // Opening a window sent nothing and asked nothing.
    void expectNothingSent()
    {
        QVERIFY(fakes.echo.requests.isEmpty());
        QVERIFY(fakes.resolver.lookups.isEmpty());
        QVERIFY(fakes.updates.checkedUrls.isEmpty());
        for (const ScriptedDialogs::Message& message : dialogs.messages)
            QFAIL(qPrintable(QStringLiteral("a message came up: ") + message.text));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The online checker reads its host list from the user's data.
        QStandardPaths::setTestModeEnabled(true);
        // A machine has its loopback adapter at least; with none the
        // configuration window reports a fault when it fills its list.
        AdapterInfo lo;
        lo.description = QStringLiteral("lo");
        lo.type = 24;
        lo.addresses = {{QStringLiteral("127.0.0.1"), QStringLiteral("255.0.0.0")}};
        fakes.networkConfig.adapterList = QList<AdapterInfo>{lo};
    }
    void init()
    {
        store = std::make_unique<TemporarySettingsStore>();
        fakes.shell.opened.clear();
        dialogs.messages.clear();
    }
    void cleanup()
    {
        main.reset();
        store.reset();
    }

    void everyToolIsDeclaredOnce()
    {
        std::map<Tool, int> declared;
        std::map<std::pair<Toolbar, int>, int> buttons;
        for (const ToolEntry& entry : toolTable()) {
            if (entry.command == Command::OpenTool) {
                ++declared[entry.tool];
                QVERIFY2(entry.make, qPrintable(QStringLiteral("tool %1 has no factory").arg(int(entry.tool))));
            }
            if (entry.toolbar != Toolbar::None) {
                QVERIFY2(entry.menu != MainMenu::None, "a button stands for a menu item");
                ++buttons[{entry.toolbar, entry.position}];
            }
        }
        // FrmIpv6CalcSave is the last of the enumeration.
        for (int tool = 0; tool <= int(Tool::FrmIpv6CalcSave); ++tool)
            QVERIFY2(declared[Tool(tool)] == 1, qPrintable(QStringLiteral("tool %1").arg(tool)));
        for (Toolbar bar : {Toolbar::Toolbar1, Toolbar::Toolbar2}) {
            for (int position = 1; position <= 10; ++position)
                QCOMPARE((buttons[{bar, position}]), 1);
        }
        QCOMPARE(buttons.size(), 20u);
    }

    void menuItems_data()
    {
        QTest::addColumn<QString>("name");
        store = std::make_unique<TemporarySettingsStore>();
        startMainWindow();
        std::function<void(QMenu*)> walk = [&](QMenu* menu) {
            for (QAction* action : menu->actions()) {
                if (action->menu())
                    walk(action->menu());
                else if (!action->isSeparator())
                    QTest::newRow(qPrintable(action->objectName())) << action->objectName();
            }
        };
        for (QAction* menu : main->menuBar()->actions())
            walk(menu->menu());
        cleanup();
    }
    void menuItems()
    {
        QFETCH(QString, name);
        if (name == exitItem)
            QSKIP("Exit ends the program; tst_frmmain checks what it does");
        startMainWindow();
        QAction* menuItem = item(name);
        const bool opensWindow = windowOf.count(name) != 0;
        QVERIFY(menuItem);
        const Outcome outcome = expectItemWorks(name, [&] { menuItem->trigger(); });
        QVERIFY2(outcome.fault.isEmpty(), qPrintable(outcome.fault));
        QCOMPARE(openWindows().size(), opensWindow ? 1 : 0);
        expectNothingSent();
    }

    void toolbarButtons_data()
    {
        QTest::addColumn<QString>("bar");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        for (int i = 0; i < 10; ++i) {
            QTest::addRow("Toolbar1 %d", i + 1) << "Toolbar1" << i + 1 << toolbar1Items[i];
            QTest::addRow("Toolbar2 %d", i + 1) << "Toolbar2" << i + 1 << toolbar2Items[i];
        }
    }
    void toolbarButtons()
    {
        QFETCH(QString, bar);
        QFETCH(int, position);
        QFETCH(QString, name);
        if (name == exitItem)
            QSKIP("Exit ends the program; tst_frmmain checks what it does");
        startMainWindow();
        auto* toolbar = main->findChild<QToolBar*>(bar);
        QCOMPARE(toolbar->actions().size(), 10);
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(toolbar->actions().at(position - 1)));
        QVERIFY(button);
        const Outcome clicked = expectItemWorks(name, [&] { QTest::mouseClick(button, Qt::LeftButton); });
        QVERIFY2(clicked.fault.isEmpty(), qPrintable(clicked.fault));
        if (clicked.window) {
            // The menu item brings back the window the button opened.
            const Outcome chosen = expectItemWorks(name, [&] { item(name)->trigger(); });
            QVERIFY2(chosen.fault.isEmpty(), qPrintable(chosen.fault));
            QCOMPARE(chosen.window, clicked.window);
            QCOMPARE(openWindows(), QStringList{clicked.window->objectName()});
        }
        expectNothingSent();
    }
};

QTEST_MAIN(TestEveryMenuEntry)
#include "tst_everymenuentry.moc"
