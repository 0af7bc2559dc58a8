/*
 * Runs a check of four hosts against a fake platform and compares the run's signals, written down
 * as lines of text, with the expected sequence. A test scripts the echo answers it needs, creates
 * the run, connects a Reports to it and only then calls exec(), whose result reaches `done`
 * through a continuation. The value in `done` tells a check that ran to its end, true, from a
 * stopped one, false.
 */
#include "engine/echo/listcheckrun.h"
#include "support/fakeplatform.h"

#include <QObject>
#include <QTest>

#include <optional>

using namespace std::chrono_literals;

// The list check without its window: what it reports for each host, in
// order, and how it is abandoned.
class TestListCheckRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakePlatform> fakes;

    // Every report of the run, in order.
    struct Reports
    {
        QStringList events;
        // Must be made before exec(), which begins work when called, or the first reports are
        // missed. The lambdas hold `this`, so the object has to stay where it was made.
        explicit Reports(ListCheckRun& run)
        {
            QObject::connect(&run, &ListCheckRun::checking, [this](int i) { events << QStringLiteral("checking %1").arg(i); });
            QObject::connect(&run, &ListCheckRun::awaiting, [this](int i) { events << QStringLiteral("awaiting %1").arg(i); });
            QObject::connect(&run, &ListCheckRun::checked, [this](int i, const HostAnswer& answer) {
                events << QStringLiteral("checked %1 %2").arg(i).arg(answer ? int(*answer) : -1);
            });
            QObject::connect(&run, &ListCheckRun::hostDone, [this](int i) { events << QStringLiteral("done %1").arg(i); });
        }
    };

    static ListCheckRequest request(bool canSend)
    {
        // The fake resolver knows no nowhere.test, so a full check sends three requests for the
        // four hosts.
        return ListCheckRequest{{"127.0.0.1", "nowhere.test", "127.0.0.3", "127.0.0.4"}, QByteArray(32, ' '), canSend};
    }

private Q_SLOTS:
    // New fakes for each test function, so scripted answers and recorded requests don't carry
    // over.
    void init() { fakes = std::make_unique<FakePlatform>(); }
    void cleanup() { fakes.reset(); }

    // The scripted answers go to the requests in turn, and host 1 makes none, so the third answer,
    // unreachable, belongs to host 3. Host 2's silence and host 1's failed look-up both read as
    // -1.
    void reportsEachHostInOrder()
    {
        // The answers come in the opposite order: each is still shown in
        // the list's.
        fakes->echo.answers = {{FakeIcmpEcho::reply(QStringLiteral("127.0.0.1"), 5), 200ms},
                               {std::nullopt, 10ms},
                               {FakeIcmpEcho::reply(QStringLiteral("127.0.0.4"), 0, 32, 64,
                                                    EchoStatus::DestinationHostUnreachable),
                                0ms}};
        QObject owner;
        ListCheckRun run(&owner, fakes->platform(), request(true));
        Reports seen(run);
        std::optional<bool> done;
        auto check = run.exec().then([&done](bool result) { done = result; });
        QTRY_VERIFY_WITH_TIMEOUT(done.has_value(), 10000);
        QVERIFY(*done);
        const int success = int(EchoStatus::Success);
        const int unreachable = int(EchoStatus::DestinationHostUnreachable);
        QCOMPARE(seen.events, (QStringList{"checking 0", "awaiting 0", QStringLiteral("checked 0 %1").arg(success), "done 0",
                                           "checking 1", "awaiting 1", "checked 1 -1", "done 1",
                                           "checking 2", "awaiting 2", "checked 2 -1", "done 2",
                                           "checking 3", "awaiting 3", QStringLiteral("checked 3 %1").arg(unreachable),
                                           "done 3"}));
        // The name that did not resolve got no request.
        QCOMPARE(fakes->echo.requests.size(), 3);
    }

    void withoutTheRightToSendNoHostAnswers()
    {
        QObject owner;
        ListCheckRun run(&owner, fakes->platform(), request(false));
        Reports seen(run);
        std::optional<bool> done;
        auto check = run.exec().then([&done](bool result) { done = result; });
        QTRY_VERIFY_WITH_TIMEOUT(done.has_value(), 10000);
        // Being unable to send is no failure of the run: it goes through the whole list and ends
        // with true.
        QVERIFY(*done);
        QCOMPARE(seen.events.filter(QStringLiteral("checked")),
                 (QStringList{"checked 0 -1", "checked 1 -1", "checked 2 -1", "checked 3 -1"}));
        QVERIFY(seen.events.filter(QStringLiteral("awaiting")).isEmpty());
        QCOMPARE(fakes->echo.requests.size(), 0);
    }

    void stopAbandonsTheCheckAtOnce()
    {
        // One answer for each host that resolves, all far later than the test waits, so only
        // stop() can end the run in time.
        fakes->echo.answers = {{std::nullopt, 60000ms}, {std::nullopt, 60000ms}, {std::nullopt, 60000ms}};
        QObject owner;
        ListCheckRun run(&owner, fakes->platform(), request(true));
        Reports seen(run);
        std::optional<bool> done;
        auto check = run.exec().then([&done](bool result) { done = result; });
        QTRY_VERIFY(seen.events.contains(QStringLiteral("awaiting 0")));
        // The snapshot shows that a stopped run falls silent: not even "done 0" may follow.
        const QStringList before = seen.events;
        run.stop();
        QTRY_VERIFY_WITH_TIMEOUT(done.has_value(), 1000);
        QVERIFY(!*done);
        QTRY_COMPARE(fakes->echo.pending, 0);
        QCOMPARE(seen.events, before);
    }
};

QTEST_MAIN(TestListCheckRun)
#include "tst_listcheckrun.moc"
