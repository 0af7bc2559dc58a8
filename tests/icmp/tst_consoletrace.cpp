#include "fakes/fakeplatform.h"
#include "icmp/frmtrace2.h"
#include "icmp/frmtracemenu.h"
#include "fakes/scripteddialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>


namespace {

// Stands in for the echo-based trace window.
class TraceStandIn : public ToolWindow
{
public:
    explicit TraceStandIn(ToolRegistry& tools)
        : ToolWindow(tools, QIcon(), QSize(100, 100))
    {
    }
};

// Gone, or a zombie waiting to be reaped, counts as ended.
bool processRunning(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end >= 0 && end + 2 < line.size() && line[end + 2] != 'Z';
}

} // namespace

class TestConsoleTrace : public QObject
{
    Q_OBJECT

    FakePlatform fakes;
    Platform platform = fakes.platform();
    ScriptedDialogs dialogs;
    std::unique_ptr<ToolRegistry> tools;
    QTemporaryDir programs;
    QByteArray originalPath = qgetenv("PATH");

    // Puts a stand-in trace program with the given shell body first on PATH.
    void standInTraceProgram(const QByteArray& body)
    {
        QFile script(programs.filePath(FrmTrace2::traceProgram));
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\n" + body + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", programs.path().toLocal8Bit() + ":" + originalPath);
    }

    FrmTrace2* openConsoleTrace() { return tools->OpenToolWindow<FrmTrace2>(Tool::FrmTrace2); }

    template <typename T>
    T* child(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QString::fromLatin1(name));
    }

    // Types the host, sets the check box and presses Enter in the box.
    void trace(FrmTrace2* w, const QString& host, bool resolve)
    {
        child<QCheckBox>(w, "Check1")->setChecked(resolve);
        auto* box = child<QLineEdit>(w, "Host");
        box->clear();
        QTest::keyClicks(box, host);
        QTRY_VERIFY(child<QPushButton>(w, "TraceRT2")->isEnabled());
        QTest::keyClick(box, Qt::Key_Return);
    }

private Q_SLOTS:
    void init()
    {
        dialogs = ScriptedDialogs();
        tools = std::make_unique<ToolRegistry>(platform, dialogs);
        tools->registerTool<FrmTraceMenu>(Tool::FrmTraceMenu);
        tools->registerTool<FrmTrace2>(Tool::FrmTrace2);
        tools->registerTool<TraceStandIn>(Tool::FrmTrace);
    }
    void cleanup()
    {
        for (Tool t : {Tool::FrmTraceMenu, Tool::FrmTrace2, Tool::FrmTrace}) {
            if (ToolWindow* w = tools->find(t))
                w->closeWindow();
        }
        QTRY_VERIFY(!tools->find(Tool::FrmTraceMenu) && !tools->find(Tool::FrmTrace2) && !tools->find(Tool::FrmTrace));
        qputenv("PATH", originalPath);
    }

    void chooserOpensTheChosenWindowOnce_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("expected");
        QTest::newRow("with API") << "Option1" << int(Tool::FrmTrace);
        QTest::newRow("built in") << "Option2" << int(Tool::FrmTrace2);
    }
    void chooserOpensTheChosenWindowOnce()
    {
        QFETCH(QString, option);
        QFETCH(int, expected);
        const Tool tool = Tool(expected);
        ToolWindow* first = nullptr;
        for (int round = 0; round < 2; ++round) {
            ToolWindow* chooser = tools->OpenToolWindow(Tool::FrmTraceMenu);
            QCOMPARE(chooser->windowTitle(), QStringLiteral("Trace Route"));
            chooser->findChild<QRadioButton*>(option)->setChecked(true);
            QTest::mouseClick(child<QPushButton>(chooser, "Command1"), Qt::LeftButton);
            QTRY_VERIFY(!tools->find(Tool::FrmTraceMenu));
            QVERIFY(tools->find(tool));
            if (!first)
                first = tools->find(tool);
            QCOMPARE(tools->find(tool), first);
        }
        const Tool other = tool == Tool::FrmTrace ? Tool::FrmTrace2 : Tool::FrmTrace;
        QVERIFY(!tools->find(other));
    }

    void chooserCancelOnlyCloses()
    {
        ToolWindow* chooser = tools->OpenToolWindow(Tool::FrmTraceMenu);
        QTest::mouseClick(child<QPushButton>(chooser, "Command2"), Qt::LeftButton);
        QTRY_VERIFY(!tools->find(Tool::FrmTraceMenu));
        QVERIFY(!tools->find(Tool::FrmTrace));
        QVERIFY(!tools->find(Tool::FrmTrace2));
    }

    void theHostIsOneArgumentAfterTheOptions_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("resolve");
        QTest::addColumn<QString>("arguments");
        QTest::newRow("resolving") << "127.0.0.1" << true << "[--][127.0.0.1]";
        QTest::newRow("no look-ups") << "127.0.0.1" << false << "[-n][--][127.0.0.1]";
        QTest::newRow("option-like host") << "-h" << true << "[--][-h]";
        QTest::newRow("blanks stay in one argument") << "a b" << false << "[-n][--][a b]";
        QTest::newRow("no shell") << "$(touch x);ls" << true << "[--][$(touch x);ls]";
    }
    void theHostIsOneArgumentAfterTheOptions()
    {
        QFETCH(QString, host);
        QFETCH(bool, resolve);
        QFETCH(QString, arguments);
        standInTraceProgram("printf '[%s]' \"$@\"");
        FrmTrace2* w = openConsoleTrace();

        trace(w, host, resolve);

        QTRY_COMPARE(child<QLabel>(w, "Label1")->text(), QStringLiteral("Done"));
        QCOMPARE(child<QPlainTextEdit>(w, "txtNS")->toPlainText(), arguments);
    }

    void outputIsCutAtTheLimit()
    {
        standInTraceProgram("head -c 20000 /dev/zero | tr '\\0' 'x'");
        FrmTrace2* w = openConsoleTrace();
        trace(w, QStringLiteral("127.0.0.1"), true);
        QTRY_COMPARE(child<QLabel>(w, "Label1")->text(), QStringLiteral("Done"));
        QCOMPARE(child<QPlainTextEdit>(w, "txtNS")->toPlainText(), QString(FrmTrace2::outputLimit, QLatin1Char('x')));
    }

    void aMissingProgramShowsTheStartError()
    {
        QTemporaryDir empty;
        qputenv("PATH", empty.path().toLocal8Bit());
        FrmTrace2* w = openConsoleTrace();
        trace(w, QStringLiteral("127.0.0.1"), true);
        QTRY_COMPARE(child<QPlainTextEdit>(w, "txtNS")->toPlainText(), QStringLiteral("Error: CreateProcess failed. 2"));
        QCOMPARE(child<QLabel>(w, "Label1")->text(), QStringLiteral("Done"));
    }

    void anEmptyHostIsRefused()
    {
        FrmTrace2* w = openConsoleTrace();
        w->TraceRT2_Click();
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text, QStringLiteral("Please enter a domain name."));
        QCOMPARE(dialogs.messages[0].title, QStringLiteral("Halvix"));
        QCOMPARE(dialogs.messages[0].icon, MessageIcon::Critical);
        QVERIFY(child<QLabel>(w, "Label1")->text().isEmpty());
        QVERIFY(!child<QPushButton>(w, "TraceRT2")->isEnabled());
    }

    void closingTheWindowEndsTheProgram()
    {
        const QString pidFile = programs.filePath(QStringLiteral("pid"));
        standInTraceProgram("echo $$ > '" + pidFile.toLocal8Bit() + "'; echo started; exec sleep 60");
        FrmTrace2* w = openConsoleTrace();
        trace(w, QStringLiteral("127.0.0.1"), true);
        QTRY_COMPARE(child<QPlainTextEdit>(w, "txtNS")->toPlainText(), QStringLiteral("started\n"));
        QCOMPARE(child<QLabel>(w, "Label1")->text(), QStringLiteral("Please Wait..."));
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const pid_t pid = file.readAll().trimmed().toInt();
        QVERIFY(pid > 0);

        w->closeWindow();

        QTRY_VERIFY(!tools->find(Tool::FrmTrace2));
        QTRY_VERIFY(!processRunning(pid));
    }
};

QTEST_MAIN(TestConsoleTrace)
#include "tst_consoletrace.moc"
