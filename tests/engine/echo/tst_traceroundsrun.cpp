#include "engine/echo/hopstatistics.h"
#include "engine/echo/traceroundsrun.h"
#include "support/fakeicmpecho.h"

#include <QCoroTask>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace std::chrono_literals;

namespace {

// A round trip in ms, or -1 for a probe whose time ran out.
EchoReply answer(int roundTrip, const char* from = "10.200.1.1", EchoStatus status = EchoStatus::TtlExpiredTransit)
{
    EchoReply reply = FakeIcmpEcho::reply(QString::fromLatin1(from), roundTrip < 0 ? 0 : std::uint32_t(roundTrip));
    reply.status = roundTrip < 0 ? EchoStatus::TimedOut : status;
    return reply;
}

// Stops the run once `rounds` have started.
void stopAfter(TraceRoundsRun& run, int rounds)
{
    QObject::connect(&run, &TraceRoundsRun::roundStarted, &run, [&run, rounds](int round) {
        if (round == rounds)
            run.stop();
    });
}

} // namespace

// The per-hop statistics of a continuous trace, and the rounds that feed
// them: what counts as sent and lost, the round trips' figures, and how a
// stop ends the rounds.
class TestTraceRoundsRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statisticsOfScriptedRoundTrips_data()
    {
        QTest::addColumn<QList<int>>("roundTrips");
        QTest::addColumn<int>("inFlight");
        QTest::addColumn<double>("loss");
        QTest::addColumn<double>("average");
        QTest::addColumn<int>("best");
        QTest::addColumn<int>("worst");
        QTest::addColumn<double>("deviation");
        // -1 in the averages: nothing answered, so nothing shown.
        QTest::newRow("all answered") << QList<int>{10, 20, 30} << 0 << 0.0 << 20.0 << 10 << 30 << std::sqrt(200.0 / 3);
        QTest::newRow("one lost in four") << QList<int>{5, -1, 7, 9} << 0 << 25.0 << 7.0 << 5 << 9 << std::sqrt(8.0 / 3);
        QTest::newRow("probes out are not lost") << QList<int>{4, -1} << 3 << 50.0 << 4.0 << 4 << 4 << 0.0;
        QTest::newRow("all lost") << QList<int>{-1, -1} << 0 << 100.0 << -1.0 << -1 << -1 << -1.0;
        QTest::newRow("none ended yet") << QList<int>{} << 2 << 0.0 << -1.0 << -1 << -1 << -1.0;
        QTest::newRow("a zero round trip is an answer") << QList<int>{0, 0} << 0 << 0.0 << 0.0 << 0 << 0 << 0.0;
        QTest::newRow("large equal times deviate by nothing")
            << QList<int>{2700000, 2700000, 2700000} << 0 << 0.0 << 2700000.0 << 2700000 << 2700000 << 0.0;
    }
    void statisticsOfScriptedRoundTrips()
    {
        QFETCH(QList<int>, roundTrips);
        QFETCH(int, inFlight);
        QFETCH(double, loss);
        QFETCH(double, average);
        QFETCH(int, best);
        QFETCH(int, worst);
        QFETCH(double, deviation);
        HopStatistics hop;
        for (int i = 0; i < roundTrips.size() + inFlight; ++i)
            hop.recordSent();
        for (int time : roundTrips)
            hop.recordAnswer(answer(time));

        QCOMPARE(hop.sent(), roundTrips.size() + inFlight);
        QCOMPARE(hop.answered() + hop.lost(), roundTrips.size());
        QCOMPARE(hop.lossPercent(), loss);
        QCOMPARE(hop.average().value_or(-1), average);
        QCOMPARE(int(hop.best().value_or(std::uint32_t(-1))), best);
        QCOMPARE(int(hop.worst().value_or(std::uint32_t(-1))), worst);
        QVERIFY(std::abs(hop.standardDeviation().value_or(-1) - deviation) < 1e-9);
        if (!roundTrips.isEmpty() && roundTrips.last() >= 0)
            QCOMPARE(int(*hop.last()), roundTrips.last());
    }

    // The routers and the target that answer for a hop, each once; an
    // error such as unreachable counts as answered but names no hop.
    void addressesThatAnswerForAHop()
    {
        HopStatistics hop;
        for (const EchoReply& reply : {answer(1, "10.0.0.1"), answer(1, "10.0.0.2"), answer(1, "10.0.0.1"),
                                       answer(1, "10.0.0.9", EchoStatus::DestinationHostUnreachable),
                                       answer(1, "10.0.0.3", EchoStatus::Success)})
            hop.recordAnswer(reply);
        QCOMPARE(hop.answered(), 5);
        QCOMPARE(hop.addresses(), (QList<Ipv4Address>{Ipv4Address::fromOctets(10, 0, 0, 1),
                                                        Ipv4Address::fromOctets(10, 0, 0, 2),
                                                        Ipv4Address::fromOctets(10, 0, 0, 3)}));
    }

    // Three rounds over two hops after a first pass: every probe goes with
    // its hop's TTL, the first pass counts, and exec() returns once the
    // stop has let every probe out end.
    void roundsCountOnFromTheFirstPass()
    {
        FakeIcmpEcho icmp;
        // Per round, TTL 1 then TTL 2: the router answers, the target is
        // silent; the answers come later than the next round's start.
        for (int round = 0; round < 3; ++round) {
            icmp.answers.push_back({answer(round + 1), 150ms});
            icmp.answers.push_back({std::nullopt, 150ms});
        }
        std::vector<HopStatistics> firstPass(2);
        firstPass[0].recordSent();
        firstPass[0].recordAnswer(answer(4));
        firstPass[1].recordSent();
        firstPass[1].recordAnswer(answer(-1));
        TraceRoundsRequest request;
        request.target = Ipv4Address::fromOctets(10, 200, 3, 2);
        request.hops = 2;
        request.data = QByteArray(32, ' ');
        request.interval = 100ms;
        QObject owner;
        TraceRoundsRun run(&owner, icmp, request, firstPass);
        stopAfter(run, 3);
        QCoro::waitFor(run.exec());

        QCOMPARE(run.rounds(), 3);
        QCOMPARE(icmp.pending, 0);
        QCOMPARE(icmp.requests.size(), 6);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(int(icmp.requests[i].ttl), i % 2 + 1);
            QCOMPARE(icmp.requests[i].address, request.target);
            QCOMPARE(icmp.requests[i].data, request.data);
        }
        QCOMPARE(run.hop(1).sent(), 4);
        QCOMPARE(run.hop(1).answered(), 4);
        QCOMPARE(run.hop(1).average().value(), 2.5);
        QCOMPARE(run.hop(1).best().value(), 1u);
        QCOMPARE(run.hop(1).worst().value(), 4u);
        QCOMPARE(run.hop(1).last().value(), 3u);
        QCOMPARE(run.hop(2).sent(), 4);
        QCOMPARE(run.hop(2).lossPercent(), 100.0);
    }

    // A stop between rounds ends the run at once; the owner going ends it
    // at once too, with probes still out.
    void stopBetweenRoundsAndOwnerGone()
    {
        FakeIcmpEcho icmp;
        TraceRoundsRequest request;
        request.target = Ipv4Address::fromOctets(127, 0, 0, 1);
        request.hops = 1;
        request.interval = 10s;
        icmp.answers.push_back({answer(1), 0ms});
        QObject owner;
        TraceRoundsRun run(&owner, icmp, request);
        QObject::connect(&run, &TraceRoundsRun::hopChanged, &run, [&run](int ttl) {
            if (run.hop(ttl).answered() == 1)
                QTimer::singleShot(50, &run, &TraceRoundsRun::stop);
        });
        QElapsedTimer clock;
        clock.start();
        QCoro::waitFor(run.exec());
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(run.rounds(), 1);

        auto* goingOwner = new QObject;
        icmp.answers.push_back({answer(1), 10s});
        TraceRoundsRun orphan(goingOwner, icmp, request);
        QTimer::singleShot(50, goingOwner, [goingOwner] { delete goingOwner; });
        clock.restart();
        QCoro::waitFor(orphan.exec());
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!orphan.alive());
    }
};

QTEST_MAIN(TestTraceRoundsRun)
#include "tst_traceroundsrun.moc"
