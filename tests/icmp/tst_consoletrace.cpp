/*
 * Tests the trace window that runs an external program, and the chooser that leads to it, with no
 * real trace sent. A shell script under the trace program's name is put first on PATH; trace()
 * then types a host and presses Enter, and the test waits for the status label and reads the text
 * box. init() builds a new fixture for each test, and cleanup() takes it down and restores PATH. A
 * script must be in place before the trace starts, as it is looked up then.
 */
#include "icmp/frmtrace2.h"
#include "icmp/frmtracemenu.h"
#include "support/windowchecks.h"
#include "support/windowfixture.h"

#include <QAccessible>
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
    // The state letter stands two places after the bracket that closes the command name: in "42
    // (sh) Z" the bracket is at 6 and the letter at 8. The last bracket is taken because the name
    // may contain one itself.
    const qsizetype end = line.lastIndexOf(')');
    // If the process vanishes between open and read, the line is empty, end is -1 and the answer
    // is false.
    return end >= 0 && end + 2 < line.size() && line[end + 2] != 'Z';
}

} // namespace

class TestConsoleTrace : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    QTemporaryDir programs;
    // Read when the test object is made, before a test changes PATH.
    QByteArray originalPath = qgetenv("PATH");

    // Puts a stand-in trace program with the given shell body first on PATH.
    void standInTraceProgram(const QByteArray& body)
    {
        QFile script(programs.filePath(FrmTrace2::traceProgram));
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\n" + body + "\n");
        // Writes the buffered text out before the window can start the script.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The old PATH stays behind the script's directory, because the scripts themselves call
        // head, tr and sleep.
        qputenv("PATH", programs.path().toLocal8Bit() + ":" + originalPath);
    }

    FrmTrace2* openConsoleTrace() { return f->open<FrmTrace2>(Tool::FrmTrace2); }
    ToolWindow* openChooser() { return f->open<FrmTraceMenu>(Tool::FrmTraceMenu); }

    // Types the host, sets the check box and presses Enter in the box.
    void trace(FrmTrace2* w, const QString& host, bool resolve)
    {
        child<QCheckBox>(w, QStringLiteral("Check1"))->setChecked(resolve);
        auto* box = child<QLineEdit>(w, QStringLiteral("Host"));
        box->clear();
        QTest::keyClicks(box, host);
        // The window enables the button only a moment after the box has text, so Enter has to wait
        // for it.
        QTRY_VERIFY(child<QPushButton>(w, QStringLiteral("TraceRT2"))->isEnabled());
        QTest::keyClick(box, Qt::Key_Return);
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<WindowFixture>();
        f->registerTool<FrmTraceMenu>(Tool::FrmTraceMenu);
        f->registerTool<FrmTrace2>(Tool::FrmTrace2);
        // Takes the place of the echo-based window, so the chooser can open that tool without
        // access to ICMP.
        f->registerTool<TraceStandIn>(Tool::FrmTrace);
    }
    void cleanup()
    {
        // The windows go first, while PATH still is what the test set.
        f.reset();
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
        // The first round opens the tool and remembers its window. The second uses a new chooser,
        // as the old one has closed, and must lead to the same window instead of another one.
        for (int round = 0; round < 2; ++round) {
            ToolWindow* chooser = openChooser();
            QCOMPARE(chooser->windowTitle(), QStringLiteral("Trace Route"));
            child<QRadioButton>(chooser, option)->setChecked(true);
            QTest::mouseClick(child<QPushButton>(chooser, QStringLiteral("Command1")), Qt::LeftButton);
            QTRY_VERIFY(!f->tools().find(Tool::FrmTraceMenu));
            QVERIFY(f->tools().find(tool));
            if (!first)
                first = f->tools().find(tool);
            QCOMPARE(f->tools().find(tool), first);
        }
        const Tool other = tool == Tool::FrmTrace ? Tool::FrmTrace2 : Tool::FrmTrace;
        QVERIFY(!f->tools().find(other));
    }

    void chooserCancelOnlyCloses()
    {
        ToolWindow* chooser = openChooser();
        QTest::mouseClick(child<QPushButton>(chooser, QStringLiteral("Command2")), Qt::LeftButton);
        QTRY_VERIFY(!f->tools().find(Tool::FrmTraceMenu));
        QVERIFY(!f->tools().find(Tool::FrmTrace));
        QVERIFY(!f->tools().find(Tool::FrmTrace2));
    }

    void chooserKeys_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("opened"); // -1: none
        QTest::newRow("Enter on the second option") << "Option2" << int(Qt::Key_Return) << int(Tool::FrmTrace2);
        QTest::newRow("keypad Enter on the first") << "Option1" << int(Qt::Key_Enter) << int(Tool::FrmTrace);
        // No tool is expected here: -1 differs from both tool numbers, so both comparisons in the
        // test expect false.
        QTest::newRow("Escape") << "Option2" << int(Qt::Key_Escape) << -1;
    }
    void chooserKeys()
    {
        QFETCH(QString, option);
        QFETCH(int, key);
        QFETCH(int, opened);
        ToolWindow* chooser = openChooser();
        // Keyboard focus needs an active window.
        QVERIFY(QTest::qWaitForWindowActive(chooser));
        auto* button = child<QRadioButton>(chooser, option);
        button->setFocus();
        button->setChecked(true);

        // The key goes to the radio button, so the window has to act on it although neither push
        // button has the focus.
        QTest::keyClick(button, Qt::Key(key));

        QTRY_VERIFY(!f->tools().find(Tool::FrmTraceMenu));
        // The two comparisons together check that the expected tool opened and the other one did
        // not.
        QCOMPARE(bool(f->tools().find(Tool::FrmTrace)), opened == int(Tool::FrmTrace));
        QCOMPARE(bool(f->tools().find(Tool::FrmTrace2)), opened == int(Tool::FrmTrace2));
    }

    void windowsKeepTheirControlsAtTheirSmallestSize()
    {
        // The list needs one element type, hence the cast. Both windows are open before the first
        // is measured.
        for (ToolWindow* w : {openChooser(), static_cast<ToolWindow*>(openConsoleTrace())}) {
            const QString fault = WindowChecks::fitsAtMinimumSize(w);
            QVERIFY2(fault.isEmpty(), qPrintable(w->objectName() + QStringLiteral(": ") + fault));
        }
    }

    void screenReadersHearTheStatusAndDistinctNames()
    {
        standInTraceProgram("echo hop");
        FrmTrace2* w = openConsoleTrace();
        for (ToolWindow* window : {static_cast<ToolWindow*>(w), openChooser()}) {
            const QString clash = WindowChecks::accessibleNamesUnique(window);
            QVERIFY2(clash.isEmpty(), qPrintable(clash));
        }

        trace(w, QStringLiteral("127.0.0.1"), true);

        auto* status = child<QLabel>(w, QStringLiteral("Label1"));
        QTRY_COMPARE(status->text(), QStringLiteral("Done"));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(status);
        // The name follows the label's text, so a reader speaks the current state, while the
        // description stays "Status".
        QCOMPARE(face->text(QAccessible::Name), status->text());
        QCOMPARE(face->text(QAccessible::Description), QStringLiteral("Status"));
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
        QTest::newRow("IPv6 address") << "::1" << false << "[-n][-6][--][::1]";
        QTest::newRow("IPv6 address with a zone") << "fe80::1%lo" << true << "[-6][--][fe80::1%lo]";
        QTest::newRow("IPv4-mapped is IPv6 text") << "::ffff:127.0.0.1" << true << "[-6][--][::ffff:127.0.0.1]";
    }
    void theHostIsOneArgumentAfterTheOptions()
    {
        QFETCH(QString, host);
        QFETCH(bool, resolve);
        QFETCH(QString, arguments);
        // printf repeats its format for each argument, so the brackets show where one ends: "a b"
        // as a single argument prints [a b], while a split one would print [a][b].
        standInTraceProgram("printf '[%s]' \"$@\"");
        FrmTrace2* w = openConsoleTrace();

        trace(w, host, resolve);

        QTRY_COMPARE(child<QLabel>(w, QStringLiteral("Label1"))->text(), QStringLiteral("Done"));
        QCOMPARE(child<QPlainTextEdit>(w, QStringLiteral("txtNS"))->toPlainText(), arguments);
    }

    void outputIsCutAtTheLimit()
    {
        // Makes 20000 x characters, well over the limit. The double backslash leaves '\0' for tr
        // to read.
        standInTraceProgram("head -c 20000 /dev/zero | tr '\\0' 'x'");
        FrmTrace2* w = openConsoleTrace();
        trace(w, QStringLiteral("127.0.0.1"), true);
        // "Done" must come although part of the output is thrown away: the surplus may not block
        // the program.
        QTRY_COMPARE(child<QLabel>(w, QStringLiteral("Label1"))->text(), QStringLiteral("Done"));
        QCOMPARE(child<QPlainTextEdit>(w, QStringLiteral("txtNS"))->toPlainText(), QString(FrmTrace2::outputLimit, QLatin1Char('x')));
    }

    // What the program writes to its error output follows its output, in
    // the same room, whatever order it was written in.
    void errorsFollowTheOutputWithinTheLimit_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("errors only") << QByteArray("echo 'nosuch: Name or service not known' >&2; exit 1")
                                     << "nosuch: Name or service not known\n";
        // The errors are written first here and still have to come second.
        QTest::newRow("errors written first") << QByteArray("echo err >&2; echo out") << "out\nerr\n";
        QTest::newRow("errors cut at the limit")
            << QByteArray("head -c 10230 /dev/zero | tr '\\0' 'x'; echo 0123456789abcdef >&2")
            << QString(10230, QLatin1Char('x')) + QStringLiteral("0123456789");
        QTest::newRow("no room left for errors")
            << QByteArray("head -c 20000 /dev/zero | tr '\\0' 'x'; echo err >&2")
            << QString(FrmTrace2::outputLimit, QLatin1Char('x'));
    }
    void errorsFollowTheOutputWithinTheLimit()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        standInTraceProgram(body);
        FrmTrace2* w = openConsoleTrace();
        trace(w, QStringLiteral("127.0.0.1"), true);
        QTRY_COMPARE(child<QLabel>(w, QStringLiteral("Label1"))->text(), QStringLiteral("Done"));
        // "Done" shows one pass before the finished text replaces what
        // streamed in.
        QTRY_COMPARE(child<QPlainTextEdit>(w, QStringLiteral("txtNS"))->toPlainText(), shown);
    }

    void aMissingProgramShowsTheStartError()
    {
        QTemporaryDir empty;
        // PATH now holds nothing but an empty directory, so the program cannot be found; cleanup()
        // puts the old value back.
        qputenv("PATH", empty.path().toLocal8Bit());
        FrmTrace2* w = openConsoleTrace();
        trace(w, QStringLiteral("127.0.0.1"), true);
        QTRY_COMPARE(child<QPlainTextEdit>(w, QStringLiteral("txtNS"))->toPlainText(), QStringLiteral("Error: CreateProcess failed. 2"));
        // A failed start also ends in "Done", so the window does not stay in its waiting state.
        QCOMPARE(child<QLabel>(w, QStringLiteral("Label1"))->text(), QStringLiteral("Done"));
    }

    // The button follows the box on the 100 ms tick: a press that comes
    // right after the box is emptied still reaches the handler, which says
    // why nothing is traced.
    void anEmptyHostIsRefused_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("click") << true;
        QTest::newRow("Enter") << false;
    }
    void anEmptyHostIsRefused()
    {
        QFETCH(bool, byMouse);
        // Had the program run, "traced" would appear in the text box, which is checked to be empty
        // below.
        standInTraceProgram("echo traced");
        FrmTrace2* w = openConsoleTrace();
        auto* box = child<QLineEdit>(w, QStringLiteral("Host"));
        auto* button = child<QPushButton>(w, QStringLiteral("TraceRT2"));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("127.0.0.1"));
        // The button must be enabled before the box is emptied, as a click on a disabled button
        // would do nothing.
        QTRY_VERIFY(button->isEnabled());

        // Selects everything and deletes it. No wait may stand between this and the press, or the
        // tick would disable the button first.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        if (byMouse)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            QTest::keyClick(box, Qt::Key_Return);

        // Compared without waiting: the scripted dialog is recorded and answered while the press
        // is still being handled.
        QCOMPARE(f->dialogs.messages.size(), 1);
        QCOMPARE(f->dialogs.messages[0].text, QStringLiteral("Please enter a domain name."));
        QCOMPARE(f->dialogs.messages[0].title, QStringLiteral("Halvix"));
        QCOMPARE(f->dialogs.messages[0].icon, MessageIcon::Critical);
        QVERIFY(box->hasFocus());
        QVERIFY(child<QLabel>(w, QStringLiteral("Label1"))->text().isEmpty());
        QVERIFY(child<QPlainTextEdit>(w, QStringLiteral("txtNS"))->toPlainText().isEmpty());
        // Only now does the loop run, and the next tick disables the button for the empty box.
        QTRY_VERIFY(!button->isEnabled());
    }

    void closingTheWindowEndsTheProgram()
    {
        const QString pidFile = programs.filePath(QStringLiteral("pid"));
        // $$ is the shell's process id, and exec lets sleep take over that process, so the file
        // names the one that keeps running. Sleeping for 60 seconds outlasts the waits below, so
        // the program cannot pass the test by ending on its own.
        standInTraceProgram("echo $$ > '" + pidFile.toLocal8Bit() + "'; echo started; exec sleep 60");
        FrmTrace2* w = openConsoleTrace();
        trace(w, QStringLiteral("127.0.0.1"), true);
        // The script writes the id before it prints, so once "started" shows, the file is
        // complete. It also shows that output appears while the program still runs.
        QTRY_COMPARE(child<QPlainTextEdit>(w, QStringLiteral("txtNS"))->toPlainText(), QStringLiteral("started\n"));
        QCOMPARE(child<QLabel>(w, QStringLiteral("Label1"))->text(), QStringLiteral("Please Wait..."));
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const pid_t pid = file.readAll().trimmed().toInt();
        // toInt() gives 0 for text that is no number, so an unreadable id stops the test here.
        QVERIFY(pid > 0);

        w->closeWindow();

        QTRY_VERIFY(!f->tools().find(Tool::FrmTrace2));
        // The process may end a little after its window has gone, so it gets a wait of its own.
        QTRY_VERIFY(!processRunning(pid));
    }
};

QTEST_MAIN(TestConsoleTrace)
#include "tst_consoletrace.moc"
