/*
 * Drives the time window through its own widgets and checks three places after each exchange: the
 * status label, the connections the local server saw, and what the fake clock was asked to do.
 * init() builds a new fixture and server for each test function run. A test first scripts and
 * starts the server, then opens the window, then clicks Synch and waits for the label to change.
 * The fake clock keeps two lists: requests made (asked) and times accepted (set), so a refusal
 * shows in the first alone.
 */
#include "sockets/frmtime.h"
#include "sockets/localtimeserver.h"
#include "support/environment.h"
#include "support/noclockright.h"
#include "support/privatenetwork.h"
#include "support/utctime.h"
#include "support/windowchecks.h"
#include "support/windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Compared whole with the label, so this text and the window's must change together, letter for
// letter.
const QString success = QStringLiteral("Clock synchronised succesfully.");

} // namespace

// The window against a time server on 127.0.0.1:37 of a private network,
// with the fake clock: nothing here can reach the machine's clock.
class TestFrmTime : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    // Created in init() but not listening until startServer(); a test that skips that call finds
    // port 37 closed.
    std::unique_ptr<LocalTimeServer> server;
    // A QPointer because the window may delete itself on close: it then turns null, which
    // closingMidExchangeEndsIt() waits for.
    QPointer<FrmTime> w;

    // The three controls are looked up by object name at each call, so no pointer to a child
    // outlives a window that has closed.
    QComboBox* server_() const { return child<QComboBox>(w, QStringLiteral("Combo1")); }
    QPushButton* synch() const { return child<QPushButton>(w, QStringLiteral("Command1")); }
    QLabel* status() const { return child<QLabel>(w, QStringLiteral("Label1")); }

    // Sets the script before listening, so the first connection already meets it. The pieces are
    // the byte groups of one answer; with neverClose the server sends them but keeps the
    // connection open.
    void startServer(const QList<QByteArray>& pieces, bool neverClose = false)
    {
        requireEnvironment(Need::PrivateNetwork);
        server->pieces = pieces;
        server->neverClose = neverClose;
        QVERIFY2(server->listen(), qPrintable(server->errorString()));
    }

    // Opens the window and replaces the preselected server with the local one. A test of the
    // initial state must not use this, as it overwrites the box.
    void open()
    {
        w = f->open<FrmTime>(Tool::FrmTime);
        server_()->setEditText(QStringLiteral("127.0.0.1"));
    }

    // Synch, and the time from the click until the label leaves "Please
    // Wait...": an upper bound of the exchange.
    qint64 synchAndWait(int timeout = 5000)
    {
        // The clock starts before the click, so the result in nanoseconds covers the whole
        // exchange and can serve as an upper bound for any delay the window measured inside it.
        QElapsedTimer took;
        took.start();
        QTest::mouseClick(synch(), Qt::LeftButton);
        // The QTRY macro leaves its function with a plain return, which a function returning
        // qint64 cannot hold, hence the lambda. On a timeout the failure is recorded and the
        // lambda ends, but the elapsed time is still returned. The wait also relies on the click
        // setting "Please Wait..." at once: with an older text still in the label it would end
        // immediately.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(status()->text() != QLatin1String("Please Wait..."), timeout); }();
        return took.nsecsElapsed();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Dropped in main(), before any thread; checked here for the record.
        const QString held = NoClockRight::check();
        // An empty string means the right is gone; otherwise the text is printed as the reason for
        // the failure.
        QVERIFY2(held.isEmpty(), qPrintable(held));
    }
    void init()
    {
        f = std::make_unique<WindowFixture>();
        server = std::make_unique<LocalTimeServer>();
    }
    void cleanup()
    {
        // The window goes before the server, so it does not see its server vanish while still
        // open.
        f.reset();
        server.reset();
    }

    void opensWithTheServerList()
    {
        // Opened directly rather than through open(), which would replace the preselected name
        // checked below.
        w = f->open<FrmTime>(Tool::FrmTime);
        QCOMPARE(w->windowTitle(), QStringLiteral("Time Sync"));
        QStringList listed;
        for (int i = 0; i < server_()->count(); ++i)
            listed << server_()->itemText(i);
        QCOMPARE(listed, FrmTime::timeServers);
        QCOMPARE(listed.size(), 10);
        QCOMPARE(server_()->currentText(), QStringLiteral("time.nist.gov"));
        QVERIFY(server_()->isEditable());
        QCOMPARE(synch()->text(), QStringLiteral("Synch"));
        QVERIFY(status()->text().isEmpty());
        QVERIFY(!w->windowIcon().isNull());
        QVERIFY(!child<QLabel>(w, QStringLiteral("Image1"))->pixmap().isNull());
        // The window checks return a description of what is wrong, or an empty string when there
        // is nothing to report.
        const QString fault = WindowChecks::fitsAtMinimumSize(w);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const QString clash = WindowChecks::accessibleNamesUnique(w);
        QVERIFY2(clash.isEmpty(), qPrintable(clash));
    }

    void answersFromTheServer_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QString>("shown");
        // The time the clock must be given before the travel allowance is added. An invalid
        // QDateTime marks a row in which the clock must not be asked at all.
        QTest::addColumn<QDateTime>("set");

        const QString invalid = QStringLiteral("NTP Server returned an invalid response.");
        // The four bytes are seconds since 1900, highest byte first. 0xD0000000 is 3489660928;
        // less the 2208988800 seconds from 1900 to 1970 that leaves 1280672128, which is
        // 2010-08-01 14:15:28 UTC.
        QTest::newRow("D0 00 00 00") << QList<QByteArray>{QByteArray::fromHex("d0000000")} << success
                                     << utc("2010-08-01T14:15:28");
        QTest::newRow("in two pieces") << QList<QByteArray>{QByteArray::fromHex("d000"), QByteArray::fromHex("0000")}
                                       << success << utc("2010-08-01T14:15:28");
        // 0x20 adds 32 seconds to the first row, 14:15:28 to 14:16:00, so a lost or misplaced last
        // byte would show.
        QTest::newRow("lowest byte 32") << QList<QByteArray>{QByteArray::fromHex("d0000020")} << success
                                        << utc("2010-08-01T14:16:00");
        // The 32-bit count runs out in 2036, and a value with the top bit clear is taken as
        // belonging to the next round: zero stands for 2^32 seconds after 1900, not for 1900
        // itself.
        QTest::newRow("top bit clear: after 2036") << QList<QByteArray>{QByteArray::fromHex("00000000")} << success
                                                   << utc("2036-02-07T06:28:16");
        // 0x80000000 has its top bit set, so it stays in the first round and falls in January
        // 1968. The length is right and the time is not, hence a message of its own.
        QTest::newRow("before 1990")
            << QList<QByteArray>{QByteArray::fromHex("80000000")}
            << QStringLiteral("The time server sent a time before 1990; the clock was not changed.") << QDateTime();
        // One byte too many is refused, not cut to four, although its first four bytes alone would
        // be a good answer.
        QTest::newRow("five bytes") << QList<QByteArray>{QByteArray::fromHex("d000000000")} << invalid << QDateTime();
        QTest::newRow("closes after two bytes") << QList<QByteArray>{QByteArray::fromHex("d000")} << invalid
                                                << QDateTime();
        QTest::newRow("closes at once") << QList<QByteArray>{} << invalid << QDateTime();
    }
    void answersFromTheServer()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QString, shown);
        QFETCH(QDateTime, set);
        startServer(pieces);
        open();
        const qint64 took = synchAndWait();
        QCOMPARE(status()->text(), shown);
        QCOMPARE(server->connections.size(), 1);
        // For these rows even a request that the clock turned down would be an error, so asked is
        // checked rather than set.
        if (!set.isValid()) {
            QVERIFY(f->fakes.clock.asked.isEmpty());
            return;
        }
        QCOMPARE(f->fakes.clock.set.size(), 1);
        // Half the exchange is added; a loaded machine may make it longer
        // than the test means, never shorter.
        const QDateTime got = f->fakes.clock.set.first();
        QCOMPARE(got.timeSpec(), Qt::UTC);
        // Half of took, in whole seconds, plus one for the fraction dropped by the division: an
        // exchange of 3 seconds allows 3/2 + 1 = 2 seconds above the server's time. The lower
        // bound has no slack, since the allowance is never negative.
        QVERIFY2(got >= set && got <= set.addSecs(took / 2'000'000'000 + 1), qPrintable(got.toString(Qt::ISODate)));
        QVERIFY(synch()->isEnabled());
    }

    void refusalsOfTheClock_data()
    {
        // The refusal travels through the data table as an int and is cast back to its enum in the
        // test.
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("shown");
        QTest::newRow("not authorised") << int(ClockSetResult::NotAuthorised)
                                        << "The clock could not be set: administrator rights are needed";
        QTest::newRow("automatic synchronisation") << int(ClockSetResult::AutomaticSynchronisation)
                                                   << "The clock could not be set: automatic time synchronisation is on";
        QTest::newRow("no time service") << int(ClockSetResult::NoTimeService)
                                         << "The clock could not be set: no time service is running";
    }
    void refusalsOfTheClock()
    {
        QFETCH(int, refusal);
        QFETCH(QString, shown);
        startServer({QByteArray::fromHex("d0000000")});
        // The server's answer is good, so the exchange succeeds and the refusal comes from the
        // clock alone. That is why asked holds one entry while set stays empty.
        f->fakes.clock.refusal = ClockSetResult::Refusal(refusal);
        open();
        synchAndWait();
        QCOMPARE(status()->text(), shown);
        QCOMPARE(f->fakes.clock.asked.size(), 1);
        QVERIFY(f->fakes.clock.set.isEmpty());
    }

    void enterInTheServerBoxSynchs()
    {
        startServer({QByteArray::fromHex("d0000000")});
        open();
        w->activateWindow();
        // Keyboard focus needs an active window; without this wait the focus checks below could
        // fail for reasons unrelated to the window's code.
        QVERIFY(QTest::qWaitForWindowActive(w));
        server_()->setFocus();
        QVERIFY(server_()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Checked without a wait: the key must start the exchange and change the label before
        // keyClick() returns.
        QCOMPARE(status()->text(), QStringLiteral("Please Wait..."));
        QTRY_COMPARE(status()->text(), success);
        // Typed servers are not added to the list.
        QCOMPARE(server_()->count(), 10);
        // Tab goes from the server box to Synch.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), synch());
    }

    void nothingListening()
    {
        // The server exists but was never told to listen, so the private network's port 37 refuses
        // the connection.
        requireEnvironment(Need::PrivateNetwork);
        open();
        synchAndWait();
        QCOMPARE(status()->text(), QStringLiteral("Could not reach the time server: Connection refused"));
        QVERIFY(f->fakes.clock.asked.isEmpty());
    }

    void aNameThatDoesNotResolve()
    {
        open();
        // The top-level domain "invalid" is reserved and never resolves, so the failure comes
        // before any connection.
        server_()->setEditText(QStringLiteral("nowhere.invalid"));
        synchAndWait();
        QCOMPARE(status()->text(), QStringLiteral("Could not reach the time server: Host not found"));
    }

    void aServerThatNeverCloses()
    {
        // All four bytes arrive, yet the exchange must still time out: the answer counts as
        // complete when the server closes, not at the fourth byte.
        startServer({QByteArray::fromHex("d0000000")}, true);
        open();
        // Shortened to keep the test quick. The 10 seconds given to synchAndWait() must stay above
        // this limit, or the wait would end before the message appears.
        w->setExchangeTimeLimit(2s);
        const qint64 took = synchAndWait(10000);
        QCOMPARE(status()->text(), QStringLiteral("The time server did not answer within 2 seconds."));
        QVERIFY2(took >= 2'000'000'000, qPrintable(QString::number(took)));
        QVERIFY(f->fakes.clock.asked.isEmpty());
        // The window hung up.
        QTRY_COMPARE(server->closedByClient, 1);
    }

    void aSecondSynchStartsOver()
    {
        startServer({QByteArray::fromHex("d0000000")}, true);
        open();
        QTest::mouseClick(synch(), Qt::LeftButton);
        QTRY_COMPARE(server->connections.size(), 1);
        // The first connection has its answer but stays open; the second
        // closes as it should.
        QTRY_VERIFY(server->connections.first()->bytesToWrite() == 0);
        // Changed once the first connection has sent its bytes, so the new setting affects the
        // second one. Were the first four bytes kept, the second answer would make eight and be
        // refused as invalid.
        server->neverClose = false;
        synchAndWait();
        QCOMPARE(status()->text(), success);
        QCOMPARE(server->connections.size(), 2);
        QTRY_COMPARE(server->closedByClient, 1);
        // The bytes of the first exchange were dropped with it.
        QCOMPARE(f->fakes.clock.set.size(), 1);
        QCOMPARE(f->fakes.clock.set.first().date(), QDate(2010, 8, 1));
    }

    void closingMidExchangeEndsIt()
    {
        startServer({QByteArray::fromHex("d0000000")}, true);
        open();
        QTest::mouseClick(synch(), Qt::LeftButton);
        QTRY_COMPARE(server->connections.size(), 1);
        w->close();
        // Waits for the window to be deleted, not merely hidden. The server must then see the
        // hang-up, and the four bytes already sent must not reach the clock.
        QTRY_VERIFY(!w);
        QTRY_COMPARE(server->closedByClient, 1);
        QVERIFY(f->fakes.clock.asked.isEmpty());
    }
};

// Supplies the main() in which the clock right is dropped. The moc file is included below because
// the Q_OBJECT class is declared in this source file, not in a header.
HALVIX_NO_CLOCK_RIGHT_MAIN(TestFrmTime)

#include "tst_frmtime.moc"
