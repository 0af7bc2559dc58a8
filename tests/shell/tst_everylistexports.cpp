/*
 * Opens tool windows through the main window and drives the context menu of their lists and text
 * boxes down to the written file. control() builds the main window and finds the widget by name;
 * the test queues a file name in the scripted dialogs, picks the menu entry and reads the file
 * back. init() has to come first, since it redirects the settings before a main window exists and
 * empties the dialog script.
 */
#include "shell/frmmain.h"
#include "shell/settingsstore.h"
#include "support/contextmenu.h"
#include "support/fakeplatform.h"
#include "support/scripteddialogs.h"
#include "ui/toolwindow.h"

#include <QAbstractItemView>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

// Lets a Tool be stored in a test table column; it has to stand before addColumn and QFETCH use
// the type.
Q_DECLARE_METATYPE(Tool)

// Every result list of the program exports, under the column names its
// users see, and every output text box saves, each opened as the main
// window opens it: a window that forgot its one call fails here.
class TestEveryListExports : public QObject
{
    Q_OBJECT

    FakePlatform fakes;
    // Made from fakes, which therefore has to be declared above it.
    Platform platform = fakes.platform();
    ScriptedDialogs dialogs;
    std::unique_ptr<TemporarySettingsStore> store;
    std::unique_ptr<FrmMain> main;
    QTemporaryDir dir;

    // The widget belongs to a window under main, so the pointer is good until cleanup() resets
    // main.
    QWidget* control(Tool tool, const QString& name)
    {
        main = std::make_unique<FrmMain>(platform, dialogs);
        main->show();
        ToolWindow* window = main->tools().OpenToolWindow(tool);
        // Handling an event may post further ones; several passes let such follow-up work finish
        // before the widget is looked up.
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
        // QVERIFY cannot be used in a function that returns a value, so a missing window or
        // control ends the whole program.
        if (!window)
            qFatal("tool %d has no window", int(tool));
        auto* found = window->findChild<QWidget*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TemporarySettingsStore>();
        // One test object serves every row, so requests and messages of the row before would
        // otherwise be counted again.
        dialogs = ScriptedDialogs();
    }
    void cleanup()
    {
        // The window goes first, while its settings folder still exists.
        main.reset();
        store.reset();
    }

    void listsExport_data()
    {
        QTest::addColumn<Tool>("tool");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("trace") << Tool::FrmTrace << "ListView1" << QByteArray("Hop,IP,Host,Time (ms)");
        QTest::newRow("port scan") << Tool::FrmPortScanner << "lstOpenPorts" << QByteArray("Open Ports");
        QTest::newRow("IP scan") << Tool::FrmIpScan << "TreeView1"
                                 << QByteArray("IP Address,Reply Time (ms),Host Name");
        QTest::newRow("online checker") << Tool::FrmOnline << "ListView1" << QByteArray("Name,Status");
        QTest::newRow("MX") << Tool::FrmWhois << "lstMX" << QByteArray("Mail routing information");
        QTest::newRow("connection table")
            << Tool::FrmNetStat3 << "ListView1"
            << QByteArray("Local IP Address,Local Port,Remote IP Address,Remote Port,State (dec),State Description");
        // Gives one row per list: n = 3 is "statistics 3" and looks for ListView3.
        for (int n = 1; n <= 5; ++n)
            QTest::addRow("statistics %d", n) << Tool::FrmStats << QStringLiteral("ListView%1").arg(n)
                                              << QByteArray("Parameter,Value");
        QTest::newRow("calculator subnets") << Tool::FrmIpCalc << "List1"
                                            << QByteArray("Network ID's,Broadcast ID's");
    }
    void listsExport()
    {
        QFETCH(Tool, tool);
        QFETCH(QString, list);
        QFETCH(QByteArray, header);
        auto* view = qobject_cast<QAbstractItemView*>(control(tool, list));
        QVERIFY(view);
        // The rows share one folder, so the row's name keeps the files apart: "port scan" writes
        // "port scan.csv".
        const QString path = dir.filePath(QStringLiteral("%1.csv").arg(QString::fromUtf8(QTest::currentDataTag())));
        // Queued before the entry is triggered, as the scripted dialog takes its answer from here.
        dialogs.fileNames.push_back(path);
        QMenu* menu = openContextMenu(view);
        QVERIFY(menuEntry(menu, QStringLiteral("Copy")));
        QAction* save = menuEntry(menu, QStringLiteral("Export..."));
        QVERIFY(save);
        // An empty list exports its header.
        save->trigger();
        menu->close();
        QCOMPARE(dialogs.saveRequests.size(), 1);
        // A message would mean that the export complained; its text is then shown as the reason
        // for the failure.
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.value(0).text));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is opened without text mode, so the CR LF at the end of the line is compared as
        // well.
        QCOMPARE(file.readLine(), header + "\r\n");
    }

    void textBoxesSave_data()
    {
        QTest::addColumn<Tool>("tool");
        QTest::addColumn<QString>("box");
        QTest::newRow("ping") << Tool::FrmPing << "txtStatus";
        QTest::newRow("whois answer") << Tool::FrmWhois << "txtResponse";
        QTest::newRow("console trace") << Tool::FrmTrace2 << "txtNS";
    }
    void textBoxesSave()
    {
        QFETCH(Tool, tool);
        QFETCH(QString, box);
        auto* text = qobject_cast<QPlainTextEdit*>(control(tool, box));
        QVERIFY(text);
        text->setPlainText(QStringLiteral("line one\nline two"));
        const QString path = dir.filePath(QStringLiteral("%1.txt").arg(QString::fromUtf8(QTest::currentDataTag())));
        dialogs.fileNames.push_back(path);
        chooseFromMenu(openContextMenu(text), QStringLiteral("Save As..."));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The text set above has no line end after "line two"; saving adds one, and the line ends
        // are plain LF.
        QCOMPARE(file.readAll(), QByteArray("line one\nline two\n"));
    }
};

// Real widgets are shown, so this needs the main with a full application object.
QTEST_MAIN(TestEveryListExports)
#include "tst_everylistexports.moc"
