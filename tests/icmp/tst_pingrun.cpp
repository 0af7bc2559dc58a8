/*
 * Runs PingRun against a fake platform and compares the exact order of its signals with an
 * expected list. Each test queues answers in the fake echo, builds a run through makeRun, and lets
 * exec finish or cuts it short by a stop or by destroying the owner. The slots connected in
 * makeRun turn signals into strings in one shared list, which init empties before each test. The
 * requests recorded by the fake show what was sent.
 */
#include "icmp/echoservice.h"
#include "icmp/pingrun.h"
#include "platform/icmp/icmpstatus.h"
#include "support/fakeplatform.h"

#include <QCoroTask>
#include <QTest>

#include <memory>

// Lets QTest carry lists of answers in a data column; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(FakeIcmpEcho::Answer)

using namespace std::chrono_literals;

namespace {

// The round trip time is only a value inside the reply: the answer's own delay stays 0ms, so a
// larger rtt does not slow the test.
FakeIcmpEcho::Answer replyIn(std::uint32_t rtt, EchoStatus status = EchoStatus::Success)
{
    return {FakeIcmpEcho::reply(QStringLiteral("10.200.3.2"), rtt, 32, 64, status), 0ms};
}

// An answer with no reply in it, which the run reports as timed out.
FakeIcmpEcho::Answer silence()
{
    return {std::nullopt, 0ms};
}

} // namespace

// A ping run without its window: what it reports, in order, for the answers
// its requests get, and how a stop and the end of its owner end it.
class TestPingRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakePlatform> f;
    // Owner of the run's work and parent of the echo service, so resetting it destroys the service
    // too.
    std::unique_ptr<QObject> owner;
    // Owned by owner; the pointer dangles once owner is reset, until init sets it again.
    EchoService* echo = nullptr;
    QStringList events;

    // Connects the recorder before exec is called, so that no early signal is missed. The caller
    // must keep the returned run for as long as its task is going.
    std::unique_ptr<PingRun> makeRun(const QString& host, double count, double size = 32)
    {
        auto run = std::make_unique<PingRun>(owner.get(), *echo, f->resolver, PingRequest{host, count, size});
        PingRun* r = run.get();
        connect(r, &PingRun::hostUnresolved, this, [this] { events << QStringLiteral("unresolved"); });
        connect(r, &PingRun::started, this, [this] { events << QStringLiteral("started"); });
        connect(r, &PingRun::lookingUp, this, [this](const QString& h) { events << "looking up " + h; });
        connect(r, &PingRun::lookUpFailed, this, [this](const QString& m) { events << "failed " + m; });
        connect(r, &PingRun::replied, this, [this](const QString& from, const EchoReply& reply) {
            events << QStringLiteral("reply %1 %2ms").arg(from).arg(reply.roundTripTime);
        });
        connect(r, &PingRun::timedOut, this, [this] { events << QStringLiteral("timed out"); });
        connect(r, &PingRun::statusReported, this, [this](const QString& text) { events << "status " + text; });
        connect(r, &PingRun::averaged, this, [this](qint32 ms) { events << QStringLiteral("average %1").arg(ms); });
        connect(r, &PingRun::ended, this, [this] { events << QStringLiteral("ended"); });
        return run;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<FakePlatform>();
        f->resolver.hosts[QStringLiteral("target")] = {QStringLiteral("10.200.3.2")};
        owner = std::make_unique<QObject>();
        echo = new EchoService(EchoProfile::ping(), f->platform(), nullptr, owner.get());
        events.clear();
    }
    // The owner goes first because its echo service was built on the platform that f holds.
    void cleanup()
    {
        owner.reset();
        f.reset();
    }

    void reportsEachAnswerAndTheAverageOfTheReplies_data()
    {
        QTest::addColumn<QList<FakeIcmpEcho::Answer>>("answers");
        QTest::addColumn<QStringList>("reports");
        QTest::addColumn<int>("received");
        QTest::addColumn<int>("average");
        // 2 + 3 = 5 over 2 replies is 2.5, and the tie goes to the even 2; in the next row 7 over
        // 2 is 3.5 and goes to 4.
        QTest::newRow("5 ms over 2 rounds to even 2")
            << QList{replyIn(2), replyIn(3)}
            << QStringList{"reply 10.200.3.2 2ms", "reply 10.200.3.2 3ms", "average 2"} << 2 << 2;
        QTest::newRow("7 ms over 2 rounds to even 4")
            << QList{replyIn(3), replyIn(4)}
            << QStringList{"reply 10.200.3.2 3ms", "reply 10.200.3.2 4ms", "average 4"} << 2 << 4;
        // The divisor is the number of replies, not of requests: 6 / 1 = 6, where 6 / 2 would give
        // 3.
        QTest::newRow("silence counts for nothing")
            << QList{silence(), replyIn(6)} << QStringList{"timed out", "reply 10.200.3.2 6ms", "average 6"} << 1 << 6;
        // With no replies there is nothing to divide by, and the average is still reported, as 0.
        QTest::newRow("no reply averages 0") << QList{silence(), silence()}
                                             << QStringList{"timed out", "timed out", "average 0"} << 0 << 0;
        // The 9 ms of the error answer stays out of both sum and count, leaving 4 / 1 = 4.
        QTest::newRow("an error status is no reply")
            << QList{replyIn(9, EchoStatus::DestinationHostUnreachable), replyIn(4)}
            << QStringList{"status Destination Host Not Reachable", "reply 10.200.3.2 4ms", "average 4"} << 1 << 4;
        // This answer gives no event at all, yet its request still counts among those sent.
        QTest::newRow("expired in transit reports nothing")
            << QList{replyIn(9, EchoStatus::TtlExpiredTransit), replyIn(4)}
            << QStringList{"reply 10.200.3.2 4ms", "average 4"} << 1 << 4;
    }
    void reportsEachAnswerAndTheAverageOfTheReplies()
    {
        QFETCH(QList<FakeIcmpEcho::Answer>, answers);
        QFETCH(QStringList, reports);
        QFETCH(int, received);
        QFETCH(int, average);
        f->echo.answers.assign(answers.begin(), answers.end());

        // One request per queued answer, so the run uses up the whole list.
        auto run = makeRun(QStringLiteral("target"), answers.size());
        QCoro::waitFor(run->exec());

        QCOMPARE(events, (QStringList{"started", "looking up target"} + reports + QStringList{"ended"}));
        QCOMPARE(run->received(), received);
        QCOMPARE(run->averageTime(), average);
        QCOMPARE(f->echo.requests.size(), answers.size());
        for (const FakeIcmpEcho::Request& r : std::as_const(f->echo.requests)) {
            QCOMPARE(r.address, Ipv4Address::fromOctets(10, 200, 3, 2));
            QCOMPARE(r.ttl, std::uint8_t(255));
        }
    }

    void requestsCarryTheSizeAsTheBoxReadsIt_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("sent");
        QTest::newRow("rounded half to even") << 100.5 << 100;
        QTest::newRow("negative sends empty data") << -3.0 << 0;
        QTest::newRow("the largest that is sent") << 32767.0 << 32767;
    }
    void requestsCarryTheSizeAsTheBoxReadsIt()
    {
        QFETCH(double, size);
        QFETCH(int, sent);
        auto run = makeRun(QStringLiteral("target"), 1, size);
        QCoro::waitFor(run->exec());
        QCOMPARE(f->echo.requests.size(), 1);
        QCOMPARE(f->echo.requests[0].data, QByteArray(sent, ' '));
    }

    // Only "target" is known to the fake resolver. The failure takes the place of both the started
    // and the looking up reports, but the end is still reported.
    void anUnresolvedHostSendsNothing()
    {
        auto run = makeRun(QStringLiteral("no.such.host"), 4);
        QCoro::waitFor(run->exec());
        QCOMPARE(events, (QStringList{"unresolved", "ended"}));
        QVERIFY(f->echo.requests.isEmpty());
    }

    void aStopEndsTheRunAtItsNextPassWithoutTheAverage()
    {
        f->echo.answers = {replyIn(1), replyIn(2)};
        auto run = makeRun(QStringLiteral("target"), 4);
        PingRun* r = run.get();
        // Connected after the recorder, so the reply is noted before the stop is requested. The
        // second queued answer is never asked for, although the count allows four requests.
        connect(r, &PingRun::replied, r, &PingRun::requestStop);
        QCoro::waitFor(run->exec());
        QCOMPARE(events, (QStringList{"started", "looking up target", "reply 10.200.3.2 1ms", "ended"}));
        QCOMPARE(f->echo.requests.size(), 1);
    }

    void theEndOfItsOwnerEndsTheRunSilently()
    {
        // The second answer is held back for a minute, which keeps its request pending while the
        // owner is destroyed.
        f->echo.answers = {replyIn(1), {FakeIcmpEcho::reply(QStringLiteral("10.200.3.2"), 5), 60000ms}};
        auto run = makeRun(QStringLiteral("target"), 4);
        // The task is kept rather than waited for, since the test has to act in the middle of the
        // run.
        QCoro::Task<> running = run->exec();
        QTRY_COMPARE(f->echo.requests.size(), 2);
        QCOMPARE(f->echo.pending, 1);

        owner.reset();
        // The request the owner's service waited for ends with it, and the
        // run with that: nothing more is reported, not even its end.
        QCOMPARE(f->echo.pending, 0);
        // Retried with the event loop running, as the coroutine need not have finished by the time
        // the owner is gone.
        QTRY_VERIFY(running.isReady());
        QCOMPARE(events, (QStringList{"started", "looking up target", "reply 10.200.3.2 1ms"}));
        // The run object itself still exists here, held by the test; alive tells that its owner
        // does not.
        QVERIFY(!run->alive());
    }
};

QTEST_MAIN(TestPingRun)
#include "tst_pingrun.moc"
