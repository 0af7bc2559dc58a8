#include "platform/clock/linuxsystemclock.h"
#include "platform/clock/timedatedclock.h"
#include "sockets/frmtime.h"
#include "sockets/localtimeserver.h"
#include "support/environment.h"
#include "support/noclockright.h"
#include "support/privatenetwork.h"
#include "support/windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.timedate1");

// A bus of the test's own: anyone may own any name and call anything.
const char busConfig[] = "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                         "<busconfig>\n"
                         "  <listen>unix:path=%1</listen>\n"
                         "  <auth>EXTERNAL</auth>\n"
                         "  <policy context=\"default\">\n"
                         "    <allow user=\"*\"/>\n"
                         "    <allow own=\"*\"/>\n"
                         "    <allow send_destination=\"*\"/>\n"
                         "    <allow receive_sender=\"*\"/>\n"
                         "  </policy>\n"
                         "</busconfig>\n";

} // namespace

// Stands in for the time service: records each SetTime and answers it with
// success, a chosen error, or not at all.
class TimeServiceStandIn : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.timedate1")

public:
    struct Call
    {
        // Microseconds since 1970 in UTC: 1280672128 s arrives as 1280672128000000.
        qlonglong usecUtc;
        bool relative;
        bool interactive;
    };

    // Empty: the call succeeds.
    QString errorName;
    // Goes before errorName: with both set, the call stays unanswered.
    bool silent = false;
    QList<Call> calls;

public Q_SLOTS:
    // Qt D-Bus finds this slot by its name and parameter types; qlonglong, bool, bool stand for
    // the D-Bus signature xbb, so a changed type would make the calls miss it.
    void SetTime(qlonglong usecUtc, bool relative, bool interactive)
    {
        // Recorded before the answer is chosen, so refused and unanswered calls count as well.
        calls << Call{usecUtc, relative, interactive};
        // A delayed reply tells Qt to send nothing when the slot returns, and since none is sent
        // later, the caller runs into its own limit. With neither branch taken, the plain return
        // sends the empty success reply.
        if (silent)
            setDelayedReply(true);
        else if (!errorName.isEmpty())
            sendErrorReply(errorName, QStringLiteral("refused by the stand-in"));
    }
};

// Passes each request on and notes when its answer came back.
class AnsweredClock : public SystemClock
{
public:
    // Keeps a reference and not a copy, so the inner clock has to outlive this one.
    explicit AnsweredClock(SystemClock& inner)
        : mInner(inner)
    {
    }
    // The moment is taken by value: the coroutine's frame then holds its own copy while it is
    // suspended, after the caller's argument may be gone.
    QCoro::Task<ClockSetResult> setUtc(QDateTime utc) override
    {
        const ClockSetResult result = co_await mInner.setUtc(utc);
        ++answered;
        co_return result;
    }
    // Goes up after the inner clock has answered, so it stays 0 while a request is pending.
    int answered = 0;

private:
    SystemClock& mInner;
};

class TestTimedatedClock : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Declared after dir and so destroyed before it: the daemon's socket and configuration lie in
    // that folder.
    QProcess daemon;
    QString address;
    std::unique_ptr<TimeServiceStandIn> standIn;

    // Looks up the connection opened under this name in initTestCase and opens none itself; before
    // that it would give a disconnected one.
    QDBusConnection standInBus() const { return QDBusConnection(QStringLiteral("timedate1-stand-in")); }

    // Owns the service name on the bus, or leaves it unowned.
    void offer(bool owned)
    {
        // Giving up a name that is not owned does no harm here, as that result is not checked;
        // cleanup() relies on this after rows that never owned it.
        if (owned)
            QVERIFY(standInBus().registerService(serviceName));
        else
            standInBus().unregisterService(serviceName);
    }

    static ClockSetResult set(SystemClock& clock, const QDateTime& utc)
    {
        return QCoro::waitFor(clock.setUtc(utc));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes before everything else: an empty text lets the run go on, and another one fails
        // initTestCase with that text, so none of the tests gets to set a clock.
        const QString held = NoClockRight::check();
        QVERIFY2(held.isEmpty(), qPrintable(held));
        // The program's own check agrees, so its choice would be the time
        // service too.
        QVERIFY(!LinuxSystemClock::holdsClockRight());
        QVERIFY(dir.isValid());
        const QString config = dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // %1 becomes a socket path inside the temporary folder, so two runs at the same time do
        // not meet on one bus.
        file.write(QString::fromLatin1(busConfig).arg(dir.filePath(QStringLiteral("bus"))).toUtf8());
        // Closed before the daemon starts, or it could read a file whose text is still in the
        // buffer.
        file.close();

        daemon.setProgram(QStringLiteral("dbus-daemon"));
        // Without --nofork the daemon would detach and terminate() would no longer reach it.
        // --print-address writes the address to standard output, where it is read below.
        daemon.setArguments({QStringLiteral("--nofork"), QStringLiteral("--nopidfile"), QStringLiteral("--print-address"),
                             QStringLiteral("--config-file=") + config});
        // Error messages go to the test's own error output, while standard output stays readable
        // for the address.
        daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon.start();
        // A machine without dbus-daemon skips the tests and does not fail them.
        if (!daemon.waitForStarted())
            QSKIP(qPrintable(QStringLiteral("dbus-daemon cannot be started: ") + daemon.errorString()));
        // Also ends when the daemon does, so a rejected configuration shows at the next check and
        // not after the full 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(daemon.canReadLine() || daemon.state() != QProcess::Running, 10000);
        QCOMPARE(daemon.state(), QProcess::Running);
        address = QString::fromUtf8(daemon.readLine().trimmed());
        QVERIFY(!address.isEmpty());

        // Qt keeps the first system bus connection for the whole run: the
        // address has to be in place before anything asks for it.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());
        QVERIFY2(QDBusConnection::systemBus().isConnected(), qPrintable(QDBusConnection::systemBus().lastError().message()));

        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("timedate1-stand-in"));
        QVERIFY(bus.isConnected());
        standIn = std::make_unique<TimeServiceStandIn>();
        // Exports the object but does not claim the service name, which is left to offer(). The
        // bus takes no ownership; standIn keeps the object alive.
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/timedate1"), standIn.get(),
                                   QDBusConnection::ExportAllSlots));
    }
    void cleanupTestCase()
    {
        // The connection goes first, while both the exported object and the daemon still exist.
        QDBusConnection::disconnectFromBus(QStringLiteral("timedate1-stand-in"));
        standIn.reset();
        // Also reached after a skipped or failed start, when there is no process to end.
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            daemon.waitForFinished();
        }
    }
    void init()
    {
        standIn->calls.clear();
        standIn->errorName.clear();
        standIn->silent = false;
    }
    // Runs after a failed row too, so the next one starts with the name unowned.
    void cleanup() { offer(false); }

    void answersOfTheTimeService_data()
    {
        QTest::addColumn<bool>("owned");
        QTest::addColumn<QString>("errorName");
        // The enum travels as int, which needs no metatype declaration.
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("detail");

        QTest::newRow("set") << true << QString() << int(ClockSetResult::None) << QString();
        QTest::newRow("access denied") << true << "org.freedesktop.DBus.Error.AccessDenied"
                                       << int(ClockSetResult::NotAuthorised) << "refused by the stand-in";
        QTest::newRow("no agent to ask the user") << true << "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"
                                                  << int(ClockSetResult::NotAuthorised) << "refused by the stand-in";
        QTest::newRow("automatic synchronisation") << true << "org.freedesktop.timedate1.AutomaticTimeSyncEnabled"
                                                   << int(ClockSetResult::AutomaticSynchronisation)
                                                   << "refused by the stand-in";
        QTest::newRow("another error keeps its words") << true << "org.freedesktop.DBus.Error.Failed"
                                                       << int(ClockSetResult::Other) << "refused by the stand-in";
        // An empty detail means that the text is not compared; the refusal alone counts.
        QTest::newRow("no service on the bus") << false << QString() << int(ClockSetResult::NoTimeService) << QString();
    }
    void answersOfTheTimeService()
    {
        QFETCH(bool, owned);
        QFETCH(QString, errorName);
        QFETCH(int, refusal);
        QFETCH(QString, detail);
        offer(owned);
        standIn->errorName = errorName;
        // The check says no right, whatever the process holds.
        LinuxSystemClock clock([] { return false; });
        const QDateTime moment = QDateTime::fromSecsSinceEpoch(1280672128, Qt::UTC);
        const ClockSetResult result = set(clock, moment);
        QCOMPARE(int(result.refusal), refusal);
        if (!detail.isEmpty())
            QCOMPARE(result.detail, detail);
        // The object is still exported, but without an owner of the name the call has nowhere to
        // go, so nothing may have been recorded.
        if (!owned) {
            QVERIFY(standIn->calls.isEmpty());
            return;
        }
        QCOMPARE(standIn->calls.size(), 1);
        QCOMPARE(standIn->calls[0].usecUtc, 1280672128LL * 1000000);
        QCOMPARE(standIn->calls[0].relative, false);
        // Interactive lets the service ask the user for a password before it decides.
        QCOMPARE(standIn->calls[0].interactive, true);
    }

    void aSilentServiceMeetsItsLimit()
    {
        offer(true);
        standIn->silent = true;
        TimedatedClock clock;
        clock.setReplyTimeLimit(1s);
        QElapsedTimer took;
        took.start();
        const ClockSetResult result = set(clock, QDateTime::fromSecsSinceEpoch(1280672128, Qt::UTC));
        // Qt D-Bus runs the limit on a coarse timer, which may end up to 5%
        // early; a 120 s limit for a password prompt can afford that.
        QVERIFY2(took.elapsed() >= 950, qPrintable(QString::number(took.elapsed())));
        QCOMPARE(int(result.refusal), int(ClockSetResult::Other));
        QCOMPARE(result.detail, QStringLiteral("the time service did not answer in time"));
        QCOMPARE(standIn->calls.size(), 1);
    }

    void noBusAtAll()
    {
        // The folder exists but no socket of that name does, so the connection fails at once.
        const QString nowhere = QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus"));
        TimedatedClock clock([nowhere] { return QDBusConnection::connectToBus(nowhere, QStringLiteral("no-bus")); });
        const ClockSetResult result = set(clock, QDateTime::fromSecsSinceEpoch(1280672128, Qt::UTC));
        QCOMPARE(int(result.refusal), int(ClockSetResult::NoTimeService));
        // Qt keeps connections by name until they are dropped; a later connectToBus with this name
        // would get the dead one back.
        QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
    }

    void theWindowSaysWhatTheServiceAnswered_data()
    {
        QTest::addColumn<bool>("owned");
        QTest::addColumn<QString>("errorName");
        QTest::addColumn<QString>("shown");
        QTest::newRow("set") << true << QString() << "Clock synchronised succesfully.";
        QTest::newRow("access denied") << true << "org.freedesktop.DBus.Error.AccessDenied"
                                       << "The clock could not be set: administrator rights are needed";
        QTest::newRow("automatic synchronisation") << true << "org.freedesktop.timedate1.AutomaticTimeSyncEnabled"
                                                   << "The clock could not be set: automatic time synchronisation is on";
        QTest::newRow("no service on the bus") << false << QString()
                                               << "The clock could not be set: no time service is running";
    }
    void theWindowSaysWhatTheServiceAnswered()
    {
        requireEnvironment(Need::PrivateNetwork);
        QFETCH(bool, owned);
        QFETCH(QString, errorName);
        QFETCH(QString, shown);
        offer(owned);
        standIn->errorName = errorName;
        LocalTimeServer server;
        // Read as one big-endian number the four bytes are 3489660928. Less the 2208988800 seconds
        // between 1900 and 1970 that is 1280672128, the moment expected below.
        server.pieces = {QByteArray::fromHex("d0000000")};
        QVERIFY2(server.listen(), qPrintable(server.errorString()));

        // Declared before the fixture, so the window, which reaches the clock through a plain
        // pointer, is gone before the clock is.
        LinuxSystemClock clock([] { return false; });
        WindowFixture f;
        f.platform.clock = &clock;
        auto* w = f.open<FrmTime>(Tool::FrmTime);
        child<QComboBox>(w, QStringLiteral("Combo1"))->setEditText(QStringLiteral("127.0.0.1"));
        QTest::mouseClick(child<QPushButton>(w, QStringLiteral("Command1")), Qt::LeftButton);
        // The click returns before the answers of the time server and the service are in, so the
        // label is polled until the final text appears.
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(w, QStringLiteral("Label1"))->text(), shown, 10000);
        if (owned) {
            QCOMPARE(standIn->calls.size(), 1);
            // 2010-08-01 14:15:28 UTC and half an exchange of a few seconds
            // at most.
            const qlonglong usec = standIn->calls[0].usecUtc;
            QVERIFY2(usec >= 1280672128LL * 1000000 && usec <= 1280672138LL * 1000000, qPrintable(QString::number(usec)));
            // The moment sent is a whole second, even with the half exchange added.
            QCOMPARE(usec % 1000000, 0);
        }
    }

    void synchWaitsForTheServiceAndAWindowClosedMeanwhileIsLeftAlone()
    {
        requireEnvironment(Need::PrivateNetwork);
        offer(true);
        standIn->silent = true;
        LocalTimeServer server;
        server.pieces = {QByteArray::fromHex("d0000000")};
        QVERIFY2(server.listen(), qPrintable(server.errorString()));

        LinuxSystemClock linuxClock([] { return false; });
        // Has to be shorter than the wait for clock.answered at the end, so that the silent
        // request ends within the test.
        linuxClock.timeService().setReplyTimeLimit(1s);
        AnsweredClock clock(linuxClock);
        WindowFixture f;
        f.platform.clock = &clock;
        // Turns null when the window is deleted, which is how the test sees below that it is
        // really gone.
        QPointer<FrmTime> w = f.open<FrmTime>(Tool::FrmTime);
        auto* synch = child<QPushButton>(w, QStringLiteral("Command1"));
        child<QComboBox>(w, QStringLiteral("Combo1"))->setEditText(QStringLiteral("127.0.0.1"));
        QTest::mouseClick(synch, Qt::LeftButton);
        // From here on the request is known to lie with the service, so the state of the button
        // and label is that of the wait for its answer.
        QTRY_COMPARE(standIn->calls.size(), 1);
        // While the service may be asking for a password, a second request
        // cannot be started.
        QVERIFY(!synch->isEnabled());
        QCOMPARE(child<QLabel>(w, QStringLiteral("Label1"))->text(), QStringLiteral("Please Wait..."));
        w->close();
        QTRY_VERIFY(!w);
        // The time limit ends the request after the window has gone. The count of 1 shows that the
        // waiting code was resumed then, and it must not touch the deleted window.
        QTRY_COMPARE_WITH_TIMEOUT(clock.answered, 1, 5000);
    }
};

HALVIX_NO_CLOCK_RIGHT_MAIN(TestTimedatedClock)

#include "tst_timedatedclock.moc"
