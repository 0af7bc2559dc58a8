/*
 * Drives the checker window and its list editor through their widgets, then compares the list
 * file, the rows and the echo requests that result. init() gives each test a new temporary folder
 * and a new WindowFixture; a test then usually writes List.ini, queues the fake echo's answers,
 * calls open() and clicks. openEditor() goes through a button of the checker, so the checker has
 * to be open first. Entries travel from the file to the rows and from there to the echo, whose
 * answers come back as states and counters. What the editor saves goes to the file and on into the
 * open checker.
 */
#include "icmp/frmonline.h"
#include "icmp/frmonlinelist.h"
#include "icmp/hostlist.h"
#include "icmp/onlinewindow.h"
#include "platform/icmp/linuxicmpecho.h"
#include "support/environment.h"
#include "support/windowchecks.h"
#include "support/windowfixture.h"

#include <QAccessible>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace std::chrono_literals;

namespace {

// A file that cannot be opened aborts the whole program, so a caller never takes a missing fixture
// for an empty list.
QByteArray fixture(const char* name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("data/") + QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s is missing", name);
    return file.readAll();
}

} // namespace

// The checker and its list editor, with the list in a folder of the test's
// own, a fake resolver for names that must fail and a fake echo where a
// host must stay silent on demand; the lab test checks real hosts.
class TestFrmOnline : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Holds the fakes, the recorded dialogs and the tool registry of one test. It is null between
    // cleanup() and the next init().
    std::unique_ptr<WindowFixture> f;
    // Gives access to the checker's widgets through its pointer w, which open() sets. After
    // cleanup() that pointer is stale until the next open().
    OnlineWindow o{nullptr};

    QString listPath() const { return dir->filePath(QStringLiteral("List.ini")); }
    // A failed QVERIFY here returns from this helper alone, and the calling test runs on. The
    // QFile closes as it goes out of scope, so the bytes are on file before the next step reads
    // them.
    void writeList(const QByteArray& bytes)
    {
        QFile file(listPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The marker "(none)" keeps a file that cannot be opened apart from one that is empty.
    QByteArray readList() const
    {
        QFile file(listPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    // Call it after writeList(): the rows are expected as soon as it returns, and later writes to
    // the file by a test are not what the tests rely on.
    void open() { o.w = f->open<FrmOnline>(Tool::FrmOnline); }
    // Clicks the checker's Command4 and fetches the editor from the registry. The callers use the
    // result without a check, hence the abort when there is none.
    FrmOnlineList* openEditor()
    {
        QTest::mouseClick(o.button("Command4"), Qt::LeftButton);
        auto* editor = qobject_cast<FrmOnlineList*>(f->tools().find(Tool::FrmOnlineList));
        if (!editor)
            qFatal("no editor");
        return editor;
    }
    // The default limit of 5 s leaves room for the longest answer the fake echo is given here,
    // 2700 ms.
    void finishCheck(int timeout = 5000) { QTRY_VERIFY_WITH_TIMEOUT(o.idle(), timeout); }

private Q_SLOTS:
    // The folder is set before any window opens, because the checker reads its list on opening.
    // FrmOnlineList needs its own registration so that Command4 can open it; the open() helper
    // names FrmOnline alone.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        HostList::setFolder(dir->path());
        f = std::make_unique<WindowFixture>();
        f->registerTool<FrmOnlineList>(Tool::FrmOnlineList);
        f->fakes.resolver.hosts.insert(QStringLiteral("up.test"), {QStringLiteral("127.0.0.1")});
        f->fakes.resolver.hosts.insert(QStringLiteral("down.test"), {QStringLiteral("127.0.0.2")});
    }
    // The fixture goes first, so the list folder still points to this test's directory while the
    // windows are destroyed. The directory itself stays until init() replaces it.
    void cleanup()
    {
        f.reset();
        HostList::setFolder(QString());
    }

    void fileFormat_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QByteArray>>("entries");
        // The empty line gives no entry, and neither does the end of the text after the last CR
        // LF.
        QTest::newRow("empty middle line") << QByteArray("a\r\n\r\nb\r\n") << QList<QByteArray>({"a", "b"});
        // Blanks belong to the entry, and a last line without a line end still counts.
        QTest::newRow("blanks are kept") << QByteArray(" a \r\nb") << QList<QByteArray>({" a ", "b"});
        QTest::newRow("bare line feeds") << QByteArray("a\nb\n\n") << QList<QByteArray>({"a", "b"});
        QTest::newRow("empty") << QByteArray() << QList<QByteArray>();
    }
    void fileFormat()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QByteArray>, entries);
        QCOMPARE(HostList::parse(bytes), entries);
    }

    // The list is the user's file: Save && Exit sorts it and ends every line
    // with CR LF, and changes no byte of a line the user did not touch,
    // whatever its encoding. Such a line shows as UTF-8 when it is valid,
    // else one character per byte.
    void saveKeepsTheBytesOfUntouchedLines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<QString>("firstShown");
        // The last byte, 0xE9, opens a UTF-8 sequence that never ends. That makes the whole line
        // of 100001 bytes invalid, so it is shown byte by byte and ends in U+00E9.
        const QByteArray longLine = QByteArray(100000, 'x') + "\xe9";
        QTest::newRow("Latin-1") << QByteArray("caf\xe9.example\r\n") << QByteArray("caf\xe9.example\r\n")
                                 << u"caf\u00e9.example"_qs;
        QTest::newRow("UTF-8") << QByteArray("m\xc3\xbcller.example\n") << QByteArray("m\xc3\xbcller.example\r\n")
                               << u"m\u00fcller.example"_qs;
        // 0xC3 is not followed by a continuation byte, and ED A0 80 would encode a surrogate, so
        // neither line is valid UTF-8. Sorting puts "b" (0x62) before 0xC3, which is why the two
        // lines change places and the first one shown is the second of the file. Its bytes appear
        // as U+00ED, U+00A0 and, for the control code 0x80, U+FFFD.
        QTest::newRow("invalid UTF-8") << QByteArray("\xc3(\xa0\xa1.test\r\nb\xed\xa0\x80\r\n")
                                       << QByteArray("b\xed\xa0\x80\r\n\xc3(\xa0\xa1.test\r\n")
                                       << u"b\u00ed\u00a0\ufffd"_qs;
        // The length 5 is given because a QByteArray made from a plain literal would end at the
        // NUL. The list shows the symbol U+2400 in its place, yet byte 0 must go back to the file.
        QTest::newRow("NUL") << QByteArray("a\0b\r\n", 5) << QByteArray("a\0b\r\n", 5) << u"a\u2400b"_qs;
        QTest::newRow("very long") << longLine + "\r\n" << longLine + "\r\n"
                                   << QString(100000, u'x') + u"\u00e9"_qs;
        QTest::newRow("repro: Latin-1 line") << fixture("hostlist-latin1-line.ini")
                                             << QByteArray("caf\xe9.example\r\n") << u"caf\u00e9.example"_qs;
        // The 20 bytes are three lines of 3, one of 5 and one of 6; the count is needed for the
        // NUL in the last line.
        QTest::newRow("repro: mixed, lone CR, NUL")
            << fixture("hostlist-mixed-invalid-utf8.ini") << QByteArray("a\r\nb\r\nc\r\n\xe9t\xe9\r\n\xff\xfe\0x\r\n", 20)
            << u"a"_qs;
    }
    void saveKeepsTheBytesOfUntouchedLines()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, saved);
        QFETCH(QString, firstShown);
        writeList(file);
        open();
        FrmOnlineList* editor = openEditor();
        // Row 0 is the first entry after sorting, not the first line of the file.
        QCOMPARE(child<QListWidget>(editor, QStringLiteral("List1"))->item(0)->text(), firstShown);
        QTest::mouseClick(child<QPushButton>(editor, QStringLiteral("Command3")), Qt::LeftButton);
        QCOMPARE(readList(), saved);
    }

    // What the user types is written as UTF-8, beside a line that is not.
    void aTypedEntryIsWrittenAsUtf8()
    {
        writeList("caf\xe9.example\r\n");
        open();
        FrmOnlineList* editor = openEditor();
        auto* text1 = child<QLineEdit>(editor, QStringLiteral("Text1"));
        // A key with a letter outside ASCII, as a German keyboard types it.
        QTest::sendKeyEvent(QTest::Click, text1, Qt::Key_Udiaeresis, u"\u00fc"_qs, Qt::NoModifier);
        QTest::keyClicks(text1, u"ber.example"_qs);
        QTest::mouseClick(child<QPushButton>(editor, QStringLiteral("Command1")), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(editor, QStringLiteral("Command3")), Qt::LeftButton);
        // The literal is split after \xbc because a hex escape takes all hex digits that follow,
        // and the "be" of "ber" would become part of it.
        QCOMPARE(readList(), QByteArray("caf\xe9.example\r\n\xc3\xbc" "ber.example\r\n"));
        // A row reads as name, equals sign and state. The empty states show that the checker has
        // taken in the saved list without a check being run.
        QCOMPARE(o.rows(), QStringList({u"caf\u00e9.example="_qs, u"\u00fcber.example="_qs}));
    }

    void listLoadsOneRowPerEntry()
    {
        writeList("up.test\r\n\r\ndown.test\r\n");
        open();
        QCOMPARE(o.w->windowTitle(), QStringLiteral("Online/Offline Checker"));
        QCOMPARE(o.rows(), QStringList({"up.test=", "down.test="}));
        // The blank line in the file is not counted, so three lines give 2.
        QCOMPARE(o.inList(), QStringLiteral("2"));
        QCOMPARE(o.list()->currentItem(), o.list()->topLevelItem(0));
        QVERIFY(o.check()->isEnabled() && o.checkAll()->isEnabled());
    }

    void missingFileDisablesBothChecks()
    {
        open();
        QCOMPARE(o.inList(), QStringLiteral("0"));
        // The count is right on return from open(), while the buttons are given time to go off.
        QTRY_VERIFY(!o.check()->isEnabled() && !o.checkAll()->isEnabled());
    }

    void windowChecks()
    {
        writeList("up.test\r\n");
        open();
        // These checks return a description of what is wrong, so an empty text is a pass and any
        // other becomes the failure message.
        QVERIFY2(WindowChecks::fitsAtMinimumSize(o.w).isEmpty(), qPrintable(WindowChecks::fitsAtMinimumSize(o.w)));
        QVERIFY2(WindowChecks::accessibleNamesUnique(o.w).isEmpty(),
                 qPrintable(WindowChecks::accessibleNamesUnique(o.w)));
        auto* counter = child<QLabel>(o.w, QStringLiteral("Label2_2"));
        // A counter label must be read out with its current text; a fixed accessible name would
        // hide the number.
        QCOMPARE(QAccessible::queryAccessibleInterface(counter)->text(QAccessible::Name), counter->text());
        FrmOnlineList* editor = openEditor();
        QVERIFY2(WindowChecks::accessibleNamesUnique(editor).isEmpty(),
                 qPrintable(WindowChecks::accessibleNamesUnique(editor)));
    }

    // Both requests are out at once: the whole check takes one time-out,
    // not the sum of the waits.
    void checkAllCountsAndStepsRowByRow()
    {
        writeList("up.test\r\n\r\ndown.test\r\n");
        // The answers come 1000 ms and 2700 ms after their requests. The 1700 ms between them is
        // the time in which the half-finished state below can be seen.
        f->fakes.echo.answers = {{FakeIcmpEcho::reply(QStringLiteral("127.0.0.1"), 4), 1000ms},
                                 {std::nullopt, 2700ms}};
        open();
        QTest::mouseClick(o.checkAll(), Qt::LeftButton);
        QTRY_COMPARE(f->fakes.echo.pending, 2);
        QVERIFY(!o.check()->isEnabled() && !o.checkAll()->isEnabled());
        QVERIFY(!o.list()->isEnabled());
        QTRY_COMPARE(o.rows().first(), QStringLiteral("up.test=Online"));
        // With the first row answered, the selection moves on to the row still waiting and the
        // progress stands at 1 of 2.
        QTRY_COMPARE(o.list()->currentItem(), o.list()->topLevelItem(1));
        QCOMPARE(o.progress()->value(), 1);
        finishCheck();
        QCOMPARE(o.rows(), QStringList({"up.test=Online", "down.test=Offline"}));
        QCOMPARE(o.online(), QStringLiteral("1"));
        QCOMPARE(o.offline(), QStringLiteral("1"));
        QCOMPARE(o.progress()->value(), 2);
        QCOMPARE(o.progress()->maximum(), 2);
    }

    // Before, the request went to the address of the host resolved last.
    void nameThatDoesNotResolveIsOfflineAtOnce()
    {
        writeList("nowhere.test\r\n");
        open();
        QTest::mouseClick(o.check(), Qt::LeftButton);
        finishCheck();
        QCOMPARE(o.rows(), QStringList{"nowhere.test=Offline"});
        QCOMPARE(o.offline(), QStringLiteral("1"));
        // The name is not among the fake resolver's hosts, and without an address no echo may be
        // sent.
        QVERIFY(f->fakes.echo.requests.isEmpty());
    }

    void otherStatusIsShownWithoutCounting()
    {
        writeList("down.test\r\n");
        f->fakes.echo.answers = {{FakeIcmpEcho::reply(QStringLiteral("127.0.0.2"), 0, 0, 64, EchoStatus::DestinationHostUnreachable), 0ms}};
        open();
        QTest::mouseClick(o.check(), Qt::LeftButton);
        finishCheck();
        QCOMPARE(o.rows(), QStringList{"down.test=Dest Host Not Reachable"});
        // These are texts, so the plus joins them: "0" and "0" give "00", which proves both
        // counters are still 0.
        QCOMPARE(o.online() + o.offline(), QStringLiteral("00"));
    }

    void twoChecksOfAnOnlineRowAddUp()
    {
        LinuxIcmpEcho echo;
        requireEnvironment(Need::Icmp);
        f->platform.echo = &echo;
        // The registry made in init() holds the fake echo.
        f->closeAll();
        writeList("127.0.0.1\r\n");
        open();
        for (int i = 0; i < 2; ++i) {
            QTRY_VERIFY(o.check()->isEnabled());
            QTest::mouseClick(o.check(), Qt::LeftButton);
            // Waiting for the button to go off makes sure this check has begun before
            // finishCheck() looks for its end.
            QTRY_VERIFY(!o.check()->isEnabled());
            finishCheck();
        }
        QCOMPARE(o.rows(), QStringList{"127.0.0.1=Online"});
        // The list has one row, so a count of 2 can come only from adding the second check to the
        // first.
        QCOMPARE(o.online(), QStringLiteral("2"));
    }

    void closingDuringACheckEndsIt()
    {
        writeList("up.test\r\ndown.test\r\n");
        f->fakes.echo.answers = {{std::nullopt, 2700ms}, {std::nullopt, 2700ms}};
        open();
        QTest::mouseClick(o.checkAll(), Qt::LeftButton);
        QTRY_COMPARE(f->fakes.echo.pending, 2);
        // The checker accepts close() in the middle of a check, and both requests must then end.
        QVERIFY(o.w->close());
        QTRY_COMPARE(f->fakes.echo.pending, 0);
    }

    // The reload clears the rows the check was writing to: the check ends
    // first, and its answers are dropped.
    void savingTheListDuringACheckEndsIt()
    {
        writeList("up.test\r\ndown.test\r\n");
        f->fakes.echo.answers = {{std::nullopt, 2700ms}, {std::nullopt, 2700ms}};
        open();
        QTest::mouseClick(o.checkAll(), Qt::LeftButton);
        QTRY_COMPARE(f->fakes.echo.pending, 2);
        FrmOnlineList* editor = openEditor();
        QTest::mouseClick(child<QPushButton>(editor, QStringLiteral("Command3")), Qt::LeftButton);
        // Compared without waiting: both requests must be gone when the click returns, long before
        // their 2700 ms are up.
        QCOMPARE(f->fakes.echo.pending, 0);
        finishCheck();
        // The reloaded rows are in sorted order and have no state, so no late answer was written
        // into them.
        QCOMPARE(o.rows(), QStringList({"down.test=", "up.test="}));
        QCOMPARE(o.online() + o.offline(), QStringLiteral("00"));
    }

    void editorRefusesAnEmptyEntry()
    {
        writeList("b\r\n");
        open();
        FrmOnlineList* editor = openEditor();
        QCOMPARE(editor->windowTitle(), QStringLiteral("List"));
        QTest::mouseClick(child<QPushButton>(editor, QStringLiteral("Command1")), Qt::LeftButton);
        // The fixture records the message instead of showing it, so the click returns and the text
        // can be compared.
        QCOMPARE(f->dialogs.messages.size(), 1);
        QCOMPARE(f->dialogs.messages[0].text, QStringLiteral("Please enter a Computer Name,Web Site Address, or a IP"));
        QCOMPARE(f->dialogs.messages[0].title, QStringLiteral("Halvix"));
        QCOMPARE(child<QListWidget>(editor, QStringLiteral("List1"))->count(), 1);
    }

    // The editor keeps its entries sorted and writes them in that order;
    // the open checker shows the new list with its counters at 0.
    void saveWritesTheSortedListAndReloadsTheChecker()
    {
        writeList("c\r\n");
        // An immediate time-out brings the offline counter to 1 before the save, so that finding 0
        // at the end proves a reset.
        f->fakes.echo.answers = {{std::nullopt, 0ms}};
        open();
        QTest::mouseClick(o.check(), Qt::LeftButton);
        finishCheck();
        QCOMPARE(o.offline(), QStringLiteral("1"));
        FrmOnlineList* editor = openEditor();
        auto* text1 = child<QLineEdit>(editor, QStringLiteral("Text1"));
        // The entries are added in the order b, a after c, so the expected a, b, c cannot come
        // from appending.
        for (const char* entry : {"b", "a"}) {
            text1->setText(QLatin1String(entry));
            QTest::mouseClick(child<QPushButton>(editor, QStringLiteral("Command1")), Qt::LeftButton);
        }
        QCOMPARE(text1->text(), QString());
        QPointer<FrmOnlineList> alive(editor);
        QTest::mouseClick(child<QPushButton>(editor, QStringLiteral("Command3")), Qt::LeftButton);
        QCOMPARE(readList(), QByteArray("a\r\nb\r\nc\r\n"));
        // The QPointer turns null once the editor is destroyed, which may happen after the click
        // has returned; do not use editor from here on.
        QTRY_VERIFY(!alive);
        QCOMPARE(o.rows(), QStringList({"a=", "b=", "c="}));
        QCOMPARE(o.inList(), QStringLiteral("3"));
        QCOMPARE(o.offline(), QStringLiteral("0"));
    }

    void exitLeavesTheFileAsItWas()
    {
        writeList("c\r\n");
        open();
        FrmOnlineList* editor = openEditor();
        child<QLineEdit>(editor, QStringLiteral("Text1"))->setText(QStringLiteral("a"));
        QTest::mouseClick(child<QPushButton>(editor, QStringLiteral("Command1")), Qt::LeftButton);
        // Command4 of the editor leaves without writing, unlike the checker's button of the same
        // name, which opens the editor.
        QTest::mouseClick(child<QPushButton>(editor, QStringLiteral("Command4")), Qt::LeftButton);
        QCOMPARE(readList(), QByteArray("c\r\n"));
        QCOMPARE(o.rows(), QStringList{"c="});
    }

    void enterInTheListRemovesTheSelectedEntry()
    {
        writeList("a\r\nb\r\n");
        open();
        FrmOnlineList* editor = openEditor();
        auto* list = child<QListWidget>(editor, QStringLiteral("List1"));
        editor->activateWindow();
        // A widget receives the keyboard focus only in the active window, so the activation has to
        // be complete before setFocus().
        QVERIFY(QTest::qWaitForWindowActive(editor));
        list->setCurrentRow(0);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("b"));
    }

    // Before, a list that could not be written closed the editor silently
    // and lost the edits.
    void writeFailureKeepsTheEditorAndTheOldFile()
    {
        writeList("old-host\r\n");
        open();
        FrmOnlineList* editor = openEditor();
        child<QLineEdit>(editor, QStringLiteral("Text1"))->setText(QStringLiteral("a-rather-long-new-host-name"));
        QTest::mouseClick(child<QPushButton>(editor, QStringLiteral("Command1")), Qt::LeftButton);
        // A file-size limit fails the write even for root.
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that
        // the editor can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        // The new list needs 39 bytes (27 + 2 for the new name, 8 + 2 for the old), well above 8.
        // Lowering just the soft limit allows it to be raised again without privileges.
        small.rlim_cur = 8;
        setrlimit(RLIMIT_FSIZE, &small);
        QTest::mouseClick(child<QPushButton>(editor, QStringLiteral("Command3")), Qt::LeftButton);
        // The limit holds for the whole process, so it is lifted before the first comparison: a
        // failing one returns at once and would leave it in force for later tests.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        QCOMPARE(f->dialogs.messages.size(), 1);
        QVERIFY2(f->dialogs.messages[0].text.startsWith(QStringLiteral("The list could not be saved to ")),
                 qPrintable(f->dialogs.messages[0].text));
        QCOMPARE(readList(), QByteArray("old-host\r\n"));
        QVERIFY(f->tools().find(Tool::FrmOnlineList));
        QCOMPARE(child<QListWidget>(editor, QStringLiteral("List1"))->count(), 2);
        // No partly written or temporary file may stay behind beside the list.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"List.ini"});
    }
};

// The .moc include below has to stay: Q_OBJECT in a class defined in a .cpp file needs its
// generated code there.
QTEST_MAIN(TestFrmOnline)
#include "tst_frmonline.moc"
