#include "shell/frmmain.h"
#include "shell/settingsstore.h"
#include "support/fakeplatform.h"
#include "support/scripteddialogs.h"
#include "support/windowchecks.h"
#include "ui/toolwindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTest>

Q_DECLARE_METATYPE(Tool)

// Every window the main window can open, opened as the main window opens
// it: the keyboard reaches each control and leaves each one again, and a
// screen reader hears names that say what each control is. New windows are
// checked as soon as they are registered.
class TestEveryWindow : public QObject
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
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
    }

    ToolWindow* open(Tool tool)
    {
        ToolWindow* window = main->tools().OpenToolWindow(tool);
        // A window may fill itself after its first paint.
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
        return window;
    }

    // The window as the user has it now, and with each other page of its
    // tab widgets chosen by a click on the page's tab.
    template <typename Check>
    QString onEveryPage(ToolWindow* window, Check check)
    {
        QString fault = check();
        for (QTabWidget* pages : window->findChildren<QTabWidget*>()) {
            if (!pages->isVisibleTo(window))
                continue;
            for (int page = 0; page < pages->count() && fault.isEmpty(); ++page) {
                if (!pages->isTabEnabled(page) || page == pages->currentIndex())
                    continue;
                QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(page).center());
                fault = check();
                if (!fault.isEmpty())
                    fault = QStringLiteral("on page \"%1\": %2").arg(pages->tabText(page), fault);
            }
        }
        return fault;
    }

private Q_SLOTS:
    // Content wherever a window shows some, so that lists hold rows a
    // table could walk with Tab and boxes hold values a name could echo.
    void initTestCase()
    {
        TcpTableRow row;
        row.state = 1;
        row.localAddress = *Ipv4Address::parse(QStringLiteral("127.0.0.1"));
        row.localPort = 4000;
        row.remoteAddress = row.localAddress;
        row.remotePort = 4001;
        fakes.tcpTable.rows = QList<TcpTableRow>{row, row};
        (*fakes.tcpTable.rows)[1].localPort = 4001;
        (*fakes.tcpTable.rows)[1].remotePort = 4000;
        fakes.networkConfig.params->dnsServers = {QStringLiteral("127.0.0.1")};
        AdapterInfo lo;
        lo.description = QStringLiteral("lo");
        lo.type = 24;
        lo.addresses = {{QStringLiteral("127.0.0.1"), QStringLiteral("255.0.0.0")}};
        fakes.networkConfig.adapterList = QList<AdapterInfo>{lo};
        fakes.nameServers.servers = {QStringLiteral("127.0.0.1")};
    }
    void init() { store = std::make_unique<TemporarySettingsStore>(); }
    void cleanup()
    {
        main.reset();
        store.reset();
    }

    void keyboardAndScreenReader_data()
    {
        QTest::addColumn<Tool>("tool");
        store = std::make_unique<TemporarySettingsStore>();
        startMainWindow();
        for (Tool tool : main->tools().registeredTools()) {
            ToolWindow* window = open(tool);
            QVERIFY2(window, qPrintable(QStringLiteral("tool %1 has no window").arg(int(tool))));
            QTest::newRow(qPrintable(window->objectName())) << tool;
        }
        cleanup();
    }
    void keyboardAndScreenReader()
    {
        QFETCH(Tool, tool);
        startMainWindow();
        ToolWindow* window = open(tool);
        QVERIFY(window);
        const QString forward = onEveryPage(window, [window] { return WindowChecks::tabRing(window, true); });
        QVERIFY2(forward.isEmpty(), qPrintable(forward));
        const QString backward = onEveryPage(window, [window] { return WindowChecks::tabRing(window, false); });
        QVERIFY2(backward.isEmpty(), qPrintable(backward));
        const QString names = onEveryPage(window, [window] {
            QString fault = WindowChecks::accessibleNamesUnique(window);
            if (fault.isEmpty())
                fault = WindowChecks::accessibleNamesSayWhat(window);
            return fault.isEmpty() ? WindowChecks::noHiddenControls(window) : fault;
        });
        QVERIFY2(names.isEmpty(), qPrintable(names));
    }
};

QTEST_MAIN(TestEveryWindow)
#include "tst_everywindow.moc"
