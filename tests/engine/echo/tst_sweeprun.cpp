/*
 * Sweeps small address ranges under 127.0.0 with scripted echo answers and checks the reports,
 * their order and the ways a sweep can end: by itself, by stop() or with its owner. Reports turns
 * the run's signals into text lines and is connected before exec(), which already starts the
 * sweep. The returned task is kept and polled with isReady() while the test macros run the event
 * loop.
 */
#include "engine/echo/sweeprun.h"
#include "support/fakeplatform.h"

#include <QObject>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::deque<FakeIcmpEcho::Answer>)

// The sweep without its window: echo answers from the fake, what the sweep
// reports, and how it ends.
class TestSweepRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakePlatform> fakes;

    // Every report of the run, in order, as "what: value".
    struct Reports
    {
        QStringList events;
        explicit Reports(SweepRun& run)
        {
            QObject::connect(&run, &SweepRun::scanning, [this](const QString& a) { events << "scanning " + a; });
            QObject::connect(&run, &SweepRun::replied,
                             [this](const QString& a, int ms) { events << QStringLiteral("replied %1 %2").arg(a).arg(ms); });
            QObject::connect(&run, &SweepRun::foundChanged, [this](int n) { events << QStringLiteral("found %1").arg(n); });
            QObject::connect(&run, &SweepRun::named, [this](const QString& a, const QString& name) {
                events << QStringLiteral("named %1 %2").arg(a, name.isEmpty() ? QStringLiteral("-") : name);
            });
            QObject::connect(&run, &SweepRun::addressesDone, [this](int n) { events << QStringLiteral("done %1").arg(n); });
        }
    };

    static SweepRequest request(int first, int last, bool names)
    {
        return SweepRequest{QStringLiteral("127.0.0"), first, double(last), names, QByteArray(32, ' ')};
    }

private Q_SLOTS:
    void init()
    {
        fakes = std::make_unique<FakePlatform>();
        fakes->resolver.names = {{QStringLiteral("127.0.0.1"), QStringLiteral("one.test")}};
    }
    void cleanup() { fakes.reset(); }

    void reportsEachAddressInOrder_data()
    {
        QTest::addColumn<std::deque<FakeIcmpEcho::Answer>>("answers");
        QTest::addColumn<bool>("names");
        QTest::addColumn<QStringList>("reports");
        // `ms` is the round trip the reply states, while the 0ms is how long the fake holds it
        // back. A row that needs a late reply takes `.reply` and pairs it with its own delay:
        // {reply(1, 7).reply, 300ms} reports 7 after 300 ms.
        const auto reply = [](int last, int ms, EchoStatus status = EchoStatus::Success) {
            return FakeIcmpEcho::Answer{FakeIcmpEcho::reply(QStringLiteral("127.0.0.%1").arg(last), ms, 32, 64, status),
                                        0ms};
        };
        QTest::newRow("reply, silence, unreachable, late reply")
            << std::deque<FakeIcmpEcho::Answer>{{reply(1, 7).reply, 300ms},
                                                {std::nullopt, 10ms},
                                                reply(3, 0, EchoStatus::DestinationHostUnreachable),
                                                {reply(4, 2).reply, 100ms}}
            << false
            << QStringList{"found 0", "scanning 127.0.0.1", "replied 127.0.0.1 7", "found 1", "done 1",
                           "scanning 127.0.0.2", "done 2", "scanning 127.0.0.3", "done 3", "scanning 127.0.0.4",
                           "replied 127.0.0.4 2", "found 2", "done 4", "scanning 127.0.0.5"};
        // The name comes after the reply and before "done", and a silent address is looked up too.
        QTest::newRow("names of the answering and the silent")
            << std::deque<FakeIcmpEcho::Answer>{reply(1, 3), {std::nullopt, 0ms}} << true
            << QStringList{"found 0", "scanning 127.0.0.1", "replied 127.0.0.1 3", "found 1",
                           "named 127.0.0.1 one.test", "done 1", "scanning 127.0.0.2", "named 127.0.0.2 -",
                           "done 2", "scanning 127.0.0.3"};
    }
    void reportsEachAddressInOrder()
    {
        QFETCH(std::deque<FakeIcmpEcho::Answer>, answers);
        QFETCH(bool, names);
        QFETCH(QStringList, reports);
        fakes->echo.answers = answers;
        QObject owner;
        // One answer per address, so the sweep's end follows from the script: four answers give 1
        // to 4.
        SweepRun run(&owner, fakes->platform(), request(1, int(answers.size()), names));
        Reports seen(run);
        QCoro::Task<> sweep = run.exec();
        QTRY_VERIFY_WITH_TIMEOUT(sweep.isReady(), 10000);
        QCOMPARE(seen.events, reports);
        QCOMPARE(fakes->echo.requests.size(), answers.size());
        // alive() is about the owner, not the sweep: it is still true after the end.
        QVERIFY(run.alive());
    }

    // A new end takes effect at the next pass; past 255 the sweep ends there.
    void endIsReadOnEveryPass()
    {
        QObject owner;
        SweepRun run(&owner, fakes->platform(), request(254, 254, false));
        Reports seen(run);
        QCoro::Task<> sweep = run.exec();
        // The sweep has begun at 254 with its end at 254. The new end adds 255, and 256 to 300 are
        // left out, hence two passes and two requests. "done" counts addresses, not octets: 1 and
        // 2.
        run.setLast(300);
        QTRY_VERIFY_WITH_TIMEOUT(sweep.isReady(), 10000);
        QCOMPARE(seen.events.filter(QStringLiteral("done")), QStringList({"done 1", "done 2"}));
        QCOMPARE(fakes->echo.requests.size(), 2);
    }

    void stopEndsTheSweepAtOnce()
    {
        fakes->echo.answers = {{FakeIcmpEcho::reply(QStringLiteral("127.0.0.1"), 1), 0ms},
                               {std::nullopt, 60000ms},
                               {std::nullopt, 60000ms}};
        QObject owner;
        SweepRun run(&owner, fakes->platform(), request(1, 3, false));
        Reports seen(run);
        QCoro::Task<> sweep = run.exec();
        QTRY_VERIFY(seen.events.contains(QStringLiteral("scanning 127.0.0.2")));
        QTRY_COMPARE(fakes->echo.pending, 2);
        const QStringList before = seen.events;
        run.stop();
        QTRY_VERIFY_WITH_TIMEOUT(sweep.isReady(), 1000);
        QTRY_COMPARE(fakes->echo.pending, 0);
        QCOMPARE(seen.events, before);
        QVERIFY(run.alive());
    }

    void theOwnersEndEndsTheSweep()
    {
        fakes->echo.answers = {{std::nullopt, 60000ms}, {std::nullopt, 60000ms}};
        auto owner = std::make_unique<QObject>();
        SweepRun run(owner.get(), fakes->platform(), request(1, 2, true));
        Reports seen(run);
        QCoro::Task<> sweep = run.exec();
        QTRY_COMPARE(fakes->echo.pending, 2);
        const QStringList before = seen.events;
        owner.reset();
        // Checked without running the event loop: the requests must be gone by the time the
        // owner's destructor returns. The coroutine itself may end a little later, hence the retry
        // below.
        QCOMPARE(fakes->echo.pending, 0);
        QVERIFY(!run.alive());
        QTRY_VERIFY_WITH_TIMEOUT(sweep.isReady(), 1000);
        QCOMPARE(seen.events, before);
    }
};

QTEST_MAIN(TestSweepRun)
#include "tst_sweeprun.moc"
