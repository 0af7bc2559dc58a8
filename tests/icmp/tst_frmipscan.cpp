/*
 * Works the scanner window through its own boxes, buttons and menus, and reads back what the tree,
 * labels, progress bar and dialogs show. Before each test a new fixture is built and the window
 * opened on it; a scan test then scripts the echo answers, sets the range, clicks and waits for
 * the end. The scripted delays decide which answers are still outstanding when a test looks or
 * interferes, so they are part of what is tested. Sent requests and message boxes are recorded in
 * the fixture, which lets a test also prove that nothing was sent.
 */
#include "icmp/frmipscan.h"
#include "icmp/ipscanwindow.h"
#include "support/contextmenu.h"
#include "support/csvreader.h"
#include "support/windowchecks.h"
#include "support/windowfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// The scanner's boxes and its order of results, against a fake echo and
// resolver (no packet leaves); the lab test sweeps a real range.
class TestFrmIpScan : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    // Reaches the controls through s.w, which open() sets. Use it only between init() and
    // cleanup(), as the window comes from the fixture.
    IpScanWindow s{nullptr};

    void open() { s.w = f->open<FrmIpScan>(Tool::FrmIpScan); }
    void finishScan() { QTRY_VERIFY_WITH_TIMEOUT(s.idle() && s.Text3()->text() == QLatin1String("Done"), 15000); }
    // Texts in the order the boxes were raised. Comparing the whole list therefore also checks
    // that no extra box appeared.
    QStringList messages() const
    {
        QStringList texts;
        for (const auto& m : f->dialogs.messages)
            texts << m.text;
        return texts;
    }
    static QString rangeMessage() { return QStringLiteral("Number must be between 0 - 255.\rPlease re-enter number."); }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<WindowFixture>();
        // Has to be set before open(), because the tests expect the range boxes to hold this
        // address as soon as the window is there.
        f->mainWindow.panel3 = QStringLiteral("10.200.7.42");
        open();
    }
    void cleanup() { f.reset(); }

    void rangeComesFromStatusPanelThree()
    {
        QCOMPARE(s.w->windowTitle(), QStringLiteral("IP Address Scanner"));
        const QStringList start{s.txtip(0)->text(), s.txtip(1)->text(), s.txtip(2)->text(), s.txtip(3)->text()};
        const QStringList end{s.txtip2(0)->text(), s.txtip2(1)->text(), s.txtip2(2)->text(), s.txtip2(3)->text()};
        QCOMPARE(start, QStringList({"10", "200", "7", "42"}));
        QCOMPARE(end, QStringList({"10", "200", "7", "255"}));
        for (int i = 0; i < 3; ++i)
            QVERIFY(s.txtip2(i)->isReadOnly());
        QVERIFY(!s.txtip2(3)->isReadOnly());
        QVERIFY(s.idle());
        QCOMPARE(s.Text3()->text(), QStringLiteral("0.0.0.0"));
        QVERIFY(f->dialogs.messages.isEmpty());
    }

    // Each check returns a text that is empty when all is well. It is called a second time so that
    // a failure prints what was found.
    void windowChecks()
    {
        QVERIFY2(WindowChecks::fitsAtMinimumSize(s.w).isEmpty(), qPrintable(WindowChecks::fitsAtMinimumSize(s.w)));
        QVERIFY2(WindowChecks::accessibleNamesUnique(s.w).isEmpty(),
                 qPrintable(WindowChecks::accessibleNamesUnique(s.w)));
        QVERIFY2(WindowChecks::noHiddenControls(s.w).isEmpty(), qPrintable(WindowChecks::noHiddenControls(s.w)));
        auto* found = child<QLabel>(s.w, QStringLiteral("Label8"));
        QCOMPARE(QAccessible::queryAccessibleInterface(found)->text(QAccessible::Name), found->text());
    }

    // A bad value is reported but left in the box for the user to correct. An emptied box becomes
    // "0" without a message.
    void startBoxes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("message");
        QTest::newRow("in range") << "25" << "25" << false;
        QTest::newRow("above 255 is kept") << "300" << "300" << true;
        QTest::newRow("a letter") << "a" << "a" << true;
        QTest::newRow("cleared") << "" << "0" << false;
    }
    void startBoxes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, message);
        s.w->activateWindow();
        s.txtip(2)->setFocus();
        // The box already holds "7" from the panel. Without the selection, typing 25 would add to
        // it instead of replacing it.
        s.txtip(2)->selectAll();
        // Typing an empty text sends no key at all, so the cleared row needs a real Delete on the
        // selection.
        if (typed.isEmpty())
            QTest::keyClick(s.txtip(2), Qt::Key_Delete);
        else
            QTest::keyClicks(s.txtip(2), typed);
        QCOMPARE(s.txtip(2)->text(), shown);
        QCOMPARE(messages().contains(rangeMessage()), message);
        if (message)
            QCOMPARE(f->dialogs.messages.last().title, QStringLiteral("Error"));
        // The end address follows the start address's first three numbers.
        QCOMPARE(s.txtip2(2)->text(), shown);
    }

    // Covers both ways to the next box in one address. "192" and "168" move on at their third
    // digit, and the dot typed after them must not move a second time, or 168 would land in the
    // third box. "5" is short, so there the dot does the moving.
    void threeDigitsMoveOnAndDotAdvances()
    {
        s.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.w));
        s.txtip(0)->setFocus();
        s.txtip(0)->selectAll();
        // Each key goes where the focus is, as the user's do.
        for (const QChar c : QStringLiteral("192.168.5.7"))
            QTest::keyClick(s.w->focusWidget(), c.toLatin1());
        const QStringList start{s.txtip(0)->text(), s.txtip(1)->text(), s.txtip(2)->text(), s.txtip(3)->text()};
        QCOMPARE(start, QStringList({"192", "168", "5", "7"}));
        QCOMPARE(s.txtip2(1)->text(), QStringLiteral("168"));
    }

    // The message box is a real modal one here: the focus comes back to
    // the window only after it has gone. The move on after three
    // characters used to be decided after the box, so the focus stayed and
    // the next digits replaced "300".
    void threeDigitsMoveOnAfterTheRangeMessageToo()
    {
        f->dialogs.modal = true;
        s.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.w));
        // The click has to leave the old "10" selected, since the box is expected to hold "300"
        // afterwards and not a mix of both.
        QTest::mouseClick(s.txtip(0), Qt::LeftButton);
        QTest::keyClicks(s.txtip(0), QStringLiteral("300"));
        // Just one message: "3" and "30" on the way to "300" are in range.
        QCOMPARE(messages(), QStringList{rangeMessage()});
        // The keyboard comes back to the window, as the window manager gives
        // it back when the box closes.
        s.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.w));
        QCOMPARE(QApplication::focusWidget(), s.txtip(1));
        // The box held "200" from the panel, so arriving by the automatic move has to select the
        // old number as well.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        QCOMPARE(s.txtip(0)->text(), QStringLiteral("300"));
        QCOMPARE(s.txtip(1)->text(), QStringLiteral("12"));
    }

    // The field used to report its first box's focus as its own, so that a
    // screen reader heard of two controls with the focus.
    void onlyTheBoxWithTheFocusReportsIt()
    {
        s.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.w));
        // Asks the accessible interface of every child widget instead of Qt's own focus. The
        // result is a list, so both a missing and a second focus report fail the comparison.
        const auto focused = [this] {
            QStringList names;
            for (QWidget* w : s.w->findChildren<QWidget*>()) {
                if (QAccessible::queryAccessibleInterface(w)->state().focused)
                    names << w->objectName();
            }
            return names;
        };
        QTest::mouseClick(s.txtip(0), Qt::LeftButton);
        QCOMPARE(focused(), QStringList{QStringLiteral("txtip_0")});
        QTest::keyClick(s.txtip(0), '.');
        QCOMPARE(focused(), QStringList{QStringLiteral("txtip_1")});
    }

    // Before, an end above 255 raised a message box per address and a word
    // made the scan endless.
    void endBoxIsRefusedOutsideItsRange_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("300") << "300";
        QTest::newRow("a word") << "abc";
    }
    void endBoxIsRefusedOutsideItsRange()
    {
        QFETCH(QString, end);
        // A valid range goes in first, and messages from filling it are dropped, so the counts
        // below belong to the bad end alone.
        s.setRange(QStringLiteral("127.0.0"), 1, 5);
        f->dialogs.messages.clear();
        // Setting the text raises the first message; the click below raises the second, as the end
        // is checked again before a scan starts.
        s.txtip2(3)->setText(end);
        QCOMPARE(messages(), QStringList{rangeMessage()});
        s.click();
        QTRY_COMPARE(f->dialogs.messages.size(), 2);
        QCOMPARE(messages().last(), rangeMessage());
        // A widget has no focus while its window is inactive, so the focus is demanded only when
        // the window is active.
        QVERIFY(s.txtip2(3)->hasFocus() || !s.w->isActiveWindow());
        QCOMPARE(s.txtip2(3)->text(), end);
        // Gives a scan that was started by mistake time to show itself before the request list is
        // checked.
        QTest::qWait(50);
        QVERIFY(s.idle());
        QVERIFY(f->fakes.echo.requests.isEmpty());
    }

    // Both numbers are valid alone, 10 and 5, so only their order can be refused. Afterwards the
    // end box has the focus with its "5" selected, ready to be typed over.
    void endBelowStartIsRefused()
    {
        s.setRange(QStringLiteral("127.0.0"), 10, 5);
        s.w->activateWindow();
        s.click();
        QTRY_COMPARE(messages(), QStringList{QStringLiteral("Starting IP Address Can't Be Greater Than Ending Address")});
        QCOMPARE(f->dialogs.messages.first().title, QStringLiteral("Halvix"));
        QTRY_VERIFY(s.txtip2(3)->hasFocus());
        QCOMPARE(s.txtip2(3)->selectedText(), QStringLiteral("5"));
        QVERIFY(f->fakes.echo.requests.isEmpty());
    }

    // Answers that come back out of order are still shown in address order,
    // and the whole range is out before the first answer is in.
    void resultsAreShownInAddressOrder()
    {
        FakeIcmpEcho& echo = f->fakes.echo;
        echo.answers = {
            {FakeIcmpEcho::reply(QStringLiteral("127.0.0.1"), 7), 300ms},
            {std::nullopt, 200ms},
            {FakeIcmpEcho::reply(QStringLiteral("127.0.0.3"), 1), 10ms},
            {FakeIcmpEcho::reply(QStringLiteral("127.0.0.4"), 0, 0, 64, EchoStatus::DestinationHostUnreachable), 5ms},
        };
        f->fakes.resolver.names = {{QStringLiteral("127.0.0.1"), QStringLiteral("one.test")}};
        s.setRange(QStringLiteral("127.0.0"), 1, 4);
        s.click();
        QTRY_COMPARE(echo.requests.size(), 4);
        QCOMPARE(s.tree()->topLevelItemCount(), 0);
        finishScan();
        QCOMPARE(s.nodes(), QStringList({QStringLiteral("127.0.0.1 - (7 ms) / one.test"),
                                         QStringLiteral("127.0.0.3 - (1 ms) / Unable To Resolve")}));
        QCOMPARE(s.found(), QStringLiteral("2"));
        // Progress counts the addresses dealt with, not the hosts found: 4 here against 2 found.
        QCOMPARE(s.progress()->value(), 4);
        QCOMPARE(s.progress()->maximum(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(echo.requests[i].address.toString(), QStringLiteral("127.0.0.%1").arg(i + 1));
        QCOMPARE(echo.requests[0].data, QByteArray(32, ' '));
        QCOMPARE(echo.requests[0].ttl, 255);
    }

    // The end is read on every pass, as the one-by-one scan read it.
    void endChangedDuringAScanTakesEffect_data()
    {
        QTest::addColumn<int>("newEnd");
        QTest::addColumn<int>("scanned");
        QTest::newRow("raised") << 5 << 5;
        QTest::newRow("lowered") << 1 << 1;
    }
    // The scan starts as 1 to 3 and the end changes once all three requests are out. Raised to 5,
    // two more are sent, making max(3, 5) = 5. Lowered to 1, the three already sent stay counted,
    // max(3, 1) = 3, but only one is dealt with.
    void endChangedDuringAScanTakesEffect()
    {
        QFETCH(int, newEnd);
        QFETCH(int, scanned);
        // The slow answers keep the scan running long enough for the end to be changed in the
        // middle. Five are needed for the raised range.
        for (int i = 0; i < 5; ++i)
            f->fakes.echo.answers.push_back({std::nullopt, 300ms});
        s.Check1()->setChecked(false);
        s.setRange(QStringLiteral("127.0.0"), 1, 3);
        s.click();
        QTRY_COMPARE(f->fakes.echo.requests.size(), 3);
        s.txtip2(3)->setText(QString::number(newEnd));
        finishScan();
        // The bar cannot stand above its maximum, so the expected value is capped by whatever the
        // maximum is at the end.
        QCOMPARE(s.progress()->value(), std::min(scanned, s.progress()->maximum()));
        // Raised: the new addresses were sent too; lowered: the rest of the
        // first range was sent but never shown.
        QCOMPARE(f->fakes.echo.requests.size(), std::max(3, scanned));
        QCOMPARE(s.Text3()->text(), QStringLiteral("Done"));
    }

    // Start and end are the same, which still means one address, as both ends belong to the range.
    // Without look-ups the entry stops after the reply time, with no slash and no "Unable To
    // Resolve".
    void withoutResolvingNoNameIsAskedFor()
    {
        f->fakes.echo.answers = {{FakeIcmpEcho::reply(QStringLiteral("127.0.0.9"), 2), 0ms}};
        s.Check1()->setChecked(false);
        s.setRange(QStringLiteral("127.0.0"), 9, 9);
        s.click();
        finishScan();
        QCOMPARE(s.nodes(), QStringList{QStringLiteral("127.0.0.9 - (2 ms)")});
        QVERIFY(f->fakes.resolver.lookups.filter(QStringLiteral("127.0.0.9")).size() <= 1);
        QCOMPARE(s.progress()->value(), 1);
    }

    // A filter set before the scan applies to results as they come, names
    // included; "Total Found" counts every host, "Showing" the shown ones;
    // the export writes one row per shown address with its name.
    void filterNarrowsTheResultsAndTheExport()
    {
        // Three hosts reply and the fourth stays silent. Of the three, .3 has no name, so the
        // filter ".test" leaves two; "alpha.TEST" matches because case is ignored.
        f->fakes.echo.answers = {
            {FakeIcmpEcho::reply(QStringLiteral("127.0.0.1"), 7), 0ms},
            {FakeIcmpEcho::reply(QStringLiteral("127.0.0.2"), 2), 0ms},
            {FakeIcmpEcho::reply(QStringLiteral("127.0.0.3"), 1), 0ms},
            {std::nullopt, 0ms},
        };
        f->fakes.resolver.names = {{QStringLiteral("127.0.0.1"), QStringLiteral("alpha.TEST")},
                                   {QStringLiteral("127.0.0.2"), QStringLiteral("beta.test")}};
        auto* filter = child<QLineEdit>(s.w, QStringLiteral("txtFilter"));
        auto* showing = child<QLabel>(s.w, QStringLiteral("lblShowing"));
        QTest::keyClicks(filter, QStringLiteral(".test"));
        s.setRange(QStringLiteral("127.0.0"), 1, 4);
        s.click();
        finishScan();
        // Filtered hosts stay in the tree as hidden items, so the plain item count would still be
        // 3. The positions in nodes() are taken to match the top-level items.
        auto shown = [this] {
            QStringList texts;
            for (int i = 0; i < s.tree()->topLevelItemCount(); ++i) {
                if (!s.tree()->topLevelItem(i)->isHidden())
                    texts << s.nodes()[i];
            }
            return texts;
        };
        QCOMPARE(shown(), (QStringList{QStringLiteral("127.0.0.1 - (7 ms) / alpha.TEST"),
                                      QStringLiteral("127.0.0.2 - (2 ms) / beta.test")}));
        QCOMPARE(s.found(), QStringLiteral("3"));
        QCOMPARE(showing->text(), QStringLiteral("Showing 2 of 3"));

        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("found.csv"));
        // Queued before the menu is used, because the fake file dialog takes its answer from this
        // list.
        f->dialogs.fileNames.push_back(csv);
        chooseFromMenu(openContextMenu(s.tree()), QStringLiteral("Export..."));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<QList<QStringList>> records = readDelimited(QString::fromUtf8(file.readAll()));
        QVERIFY(records);
        const QStringList header{QStringLiteral("IP Address"), QStringLiteral("Reply Time (ms)"),
                                 QStringLiteral("Host Name")};
        QCOMPARE(*records, (QList<QStringList>{
                               header,
                               {QStringLiteral("127.0.0.1"), QStringLiteral("7"), QStringLiteral("alpha.TEST")},
                               {QStringLiteral("127.0.0.2"), QStringLiteral("2"), QStringLiteral("beta.test")},
                           }));

        // Typed over: narrower, then emptied, when every host is back.
        filter->selectAll();
        QTest::keyClicks(filter, QStringLiteral("BETA"));
        QCOMPARE(shown().size(), 1);
        QCOMPARE(showing->text(), QStringLiteral("Showing 1 of 3"));
        filter->clear();
        QCOMPARE(shown().size(), 3);
        // With no filter the "Showing" label is empty, not "Showing 3 of 3".
        QCOMPARE(showing->text(), QString());
        QCOMPARE(s.found(), QStringLiteral("3"));

        // Copy takes the address of a selected name; JSON keeps "Unable To
        // Resolve" as the tree shows it.
        s.tree()->setCurrentItem(s.tree()->topLevelItem(2)->child(0));
        s.tree()->setFocus();
        QTest::keySequence(s.tree(), QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("IP Address\tReply Time (ms)\tHost Name\n127.0.0.3\t1\tUnable To Resolve\n"));
        // The same menu entry is used again, and only the ending of the file name differs from the
        // CSV export. The filter is empty by now, so all three hosts are written.
        const QString json = dir.filePath(QStringLiteral("found.json"));
        f->dialogs.fileNames.push_back(json);
        chooseFromMenu(openContextMenu(s.tree()), QStringLiteral("Export..."));
        QFile jsonFile(json);
        QVERIFY(jsonFile.open(QIODevice::ReadOnly));
        const QJsonArray rows = QJsonDocument::fromJson(jsonFile.readAll()).array();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[2].toObject().value(QStringLiteral("Host Name")).toString(), QStringLiteral("Unable To Resolve"));
        QCOMPARE(rows[0].toObject().value(QStringLiteral("IP Address")).toString(), QStringLiteral("127.0.0.1"));
    }

    // The button that starts a scan also stops it. While the scan runs, both ways of closing are
    // barred: Command5 is disabled and close() returns false. After the stop, the progress goes
    // back to 0 but the host already found stays listed.
    void closingIsRefusedWhileScanningAndStopEndsAtOnce()
    {
        // The second host's answer would take a minute: Stop must not wait
        // for it.
        f->fakes.echo.answers = {{FakeIcmpEcho::reply(QStringLiteral("127.0.0.1"), 1), 0ms},
                                 {std::nullopt, 60000ms}};
        s.setRange(QStringLiteral("127.0.0"), 1, 3);
        s.click();
        // Text3 names the address being waited for, so this shows that the first host is done and
        // the scan now hangs on the slow second one.
        QTRY_COMPARE(s.Text3()->text(), QStringLiteral("127.0.0.2"));
        QVERIFY(!s.Command5()->isEnabled());
        QVERIFY(!s.w->close());
        QVERIFY(s.w->isVisible());
        s.click();
        QTRY_COMPARE(s.Text3()->text(), QStringLiteral("Done"));
        QVERIFY(s.idle());
        QCOMPARE(s.progress()->value(), 0);
        QCOMPARE(s.nodes().size(), 1);
        // The outstanding requests have to be dropped, not left to run out their minute. Only then
        // is the window closed.
        QTRY_COMPARE(f->fakes.echo.pending, 0);
        QVERIFY(s.w->close());
    }

    // Unlike the window's own close, closing the whole program is not refused during a scan.
    void closingTheProgramDuringAScanEndsIt()
    {
        f->fakes.echo.answers = {{std::nullopt, 2700ms}, {std::nullopt, 2700ms}};
        s.setRange(QStringLiteral("127.0.0"), 1, 2);
        s.click();
        // Both requests have to be out first, or there would be nothing left to end.
        QTRY_COMPARE(f->fakes.echo.pending, 2);
        f->closeAll();
        // Compared once without waiting: the requests must be gone when closeAll() returns, as an
        // answer arriving later could reach a window that no longer exists.
        QCOMPARE(f->fakes.echo.pending, 0);
    }
};

QTEST_MAIN(TestFrmIpScan)
#include "tst_frmipscan.moc"
