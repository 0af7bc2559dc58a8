/*
 * Checks that Echo::send passes a request to the ICMP layer unchanged and hands back its answer,
 * and that Echo::lookUpHost turns a host into one address or an error. FakeIcmpEcho takes scripted
 * pairs of an answer and its delay and records the requests; FakeResolver holds a table of hosts
 * and records the look-ups. await() runs the event loop until a task ends, so delays and a test's
 * own timers fire during that call. One test uses the machine's own ICMP socket instead.
 */
#include "engine/echo/echo.h"
#include "platform/icmp/linuxicmpecho.h"
#include "support/environment.h"
#include "support/fakeicmpecho.h"
#include "support/fakeresolver.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;

// QTest's data tables store a column through Qt's meta-type system, hence these declarations.
Q_DECLARE_METATYPE(EchoStatus)
Q_DECLARE_METATYPE(std::optional<EchoReply>)

namespace {

// A task can be moved but not copied, so it is taken by value and moved on.
template <typename T>
T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

Ipv4Address address(const char* dotted)
{
    return Ipv4Address::parse(QString::fromLatin1(dotted)).value();
}

const Ipv4Address loopback = Ipv4Address::fromOctets(127, 0, 0, 1);

} // namespace

// The echo engine on its own: a request value goes out as it was asked for
// and its answer, or the lack of one, comes back as a reply value.
class TestEchoEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestsAndTheirReplies_data()
    {
        QTest::addColumn<std::optional<EchoReply>>("answer");
        QTest::addColumn<EchoStatus>("status");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("roundTrip");
        QTest::addColumn<int>("dataSize");
        QTest::addColumn<int>("ttl");

        const QString target = QStringLiteral("10.200.3.2");
        // The answer says 32 bytes although the request carries the 9 of "ping data": the size
        // must come from the answer, not from the request.
        QTest::newRow("echo reply") << std::optional(FakeIcmpEcho::reply(target, 12, 32, 61)) << EchoStatus::Success
                                    << target << 12 << 32 << 61;
        QTest::newRow("a router's time exceeded: the router answers")
            << std::optional(FakeIcmpEcho::reply(QStringLiteral("10.200.1.1"), 3, 0, 255, EchoStatus::TtlExpiredTransit))
            << EchoStatus::TtlExpiredTransit << "10.200.1.1" << 3 << 0 << 255;
        QTest::newRow("host unreachable")
            << std::optional(FakeIcmpEcho::reply(QStringLiteral("10.200.2.2"), 5, 0, 63, EchoStatus::DestinationHostUnreachable))
            << EchoStatus::DestinationHostUnreachable << "10.200.2.2" << 5 << 0 << 63;
        QTest::newRow("no answer in time") << std::optional<EchoReply>() << EchoStatus::TimedOut << "0.0.0.0" << 0 << 0 << 0;
    }
    void requestsAndTheirReplies()
    {
        QFETCH(std::optional<EchoReply>, answer);
        QFETCH(EchoStatus, status);
        QFETCH(QString, from);
        QFETCH(int, roundTrip);
        QFETCH(int, dataSize);
        QFETCH(int, ttl);
        FakeIcmpEcho icmp;
        icmp.answers = {{answer, 0ms}};
        // A time to live of 7 and a wait of 1500 ms differ from the defaults of 255 and 2700 ms,
        // so a field lost on the way shows.
        const EchoRequest request{address("10.200.3.2"), 7, QByteArray("ping data"), 1500ms};

        const EchoReply reply = await(Echo::send(icmp, request));

        QCOMPARE(icmp.requests.size(), 1);
        QCOMPARE(icmp.requests[0].address, request.address);
        QCOMPARE(int(icmp.requests[0].ttl), 7);
        QCOMPARE(icmp.requests[0].data, request.data);
        QCOMPARE(icmp.requests[0].timeout, 1500ms);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.address.toString(), from);
        QCOMPARE(int(reply.roundTripTime), roundTrip);
        QCOMPARE(int(reply.dataSize), dataSize);
        QCOMPARE(int(reply.ttl), ttl);
    }

    // A request value left alone keeps the window's defaults: the largest
    // time to live and the 2.7 s wait.
    void requestDefaults()
    {
        // No answer is scripted, and the fake treats that as a time-out.
        FakeIcmpEcho icmp;
        EchoRequest request;
        request.address = loopback;
        const EchoReply reply = await(Echo::send(icmp, request));
        QCOMPARE(reply.status, EchoStatus::TimedOut);
        QCOMPARE(int(icmp.requests[0].ttl), 255);
        QCOMPARE(icmp.requests[0].timeout, 2700ms);
        QVERIFY(icmp.requests[0].data.isEmpty());
    }

    // The owner of a request goes while its answer is out: the wait ends
    // then, not when the answer would have come.
    void ownerGoneEndsTheWait()
    {
        FakeIcmpEcho icmp;
        icmp.answers = {{FakeIcmpEcho::reply(QStringLiteral("127.0.0.1")), 60s}};
        auto owner = std::make_unique<QObject>();
        // send() starts its work when called, so this timer fires only after the request is out,
        // in await()'s event loop.
        QTimer::singleShot(0, owner.get(), [&owner] { owner.reset(); });
        QElapsedTimer clock;
        clock.start();
        const EchoRequest request{loopback, 255, {}, 60s};
        const EchoReply reply = await(Echo::send(icmp, request, owner.get()));
        // The owner's end is reported with the same status as a time-out; the clock below tells
        // the two apart.
        QCOMPARE(reply.status, EchoStatus::TimedOut);
        QCOMPARE(icmp.pending, 0);
        // Half the answer's 60 s: it did not wait for the answer.
        QVERIFY(clock.elapsed() < 30000);
    }

    void hostLookUp_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("address");
        // -1 stands for success, since the column must also hold LookupError values as numbers.
        QTest::addColumn<int>("error");
        QTest::newRow("dotted") << "10.200.3.2" << "10.200.3.2" << -1;
        QTest::newRow("a name: the first address") << "multi" << "10.0.0.7" << -1;
        QTest::newRow("unknown name") << "nowhere" << "" << int(LookupError::HostNotFound);
    }
    void hostLookUp()
    {
        QFETCH(QString, host);
        QFETCH(QString, address);
        QFETCH(int, error);
        FakeResolver resolver;
        resolver.hosts.insert(QStringLiteral("multi"), {QStringLiteral("10.0.0.7"), QStringLiteral("10.0.0.8")});
        const Result<Ipv4Address, LookupError> found = await(Echo::lookUpHost(resolver, host));
        // A null QString equals the empty one in the table, so a failed look-up matches "" there.
        QCOMPARE(found ? found->toString() : QString(), address);
        QCOMPARE(found ? -1 : int(found.error()), error);
        // Also holds for the dotted row: the engine leaves even a plain address to the resolver.
        QCOMPARE(resolver.lookups, QStringList{host});
    }

    void failedLookUpSaysWhy()
    {
        FakeResolver resolver;
        // Differs from the HostNotFound expected above, to show that the resolver's own error is
        // passed through.
        resolver.notFoundError = LookupError::TryAgain;
        const Result<Ipv4Address, LookupError> found = await(Echo::lookUpHost(resolver, QStringLiteral("nowhere")));
        QVERIFY(!found);
        QCOMPARE(found.error(), LookupError::TryAgain);
    }

    // The real socket to this machine: the whole data comes back, from the
    // address asked, with the loopback's time to live.
    void realLoopbackEcho_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("target");
        QTest::newRow("none") << 0 << "127.0.0.1";
        QTest::newRow("127") << 127 << "127.0.0.1";
        QTest::newRow("128") << 128 << "127.0.0.1";
        QTest::newRow("32767") << 32767 << "127.0.0.1";
        // 65507 is the 65535 bytes of an IPv4 packet less 20 for the IP header and 8 for the ICMP
        // header.
        QTest::newRow("the largest, 65507") << IcmpEcho::MaxDataSize << "127.0.0.1";
        QTest::newRow("another loopback address") << 32 << "127.0.0.2";
        QTest::newRow("IPv6 loopback") << 32 << "::1";
        QTest::newRow("IPv6, the largest, 65507") << IcmpEcho::MaxDataSize << "::1";
    }
    void realLoopbackEcho()
    {
        QFETCH(int, size);
        QFETCH(QString, target);
        LinuxIcmpEcho icmp;
        requireEnvironment(Need::Icmp);
        // The timeout is left at its default, which the round trip is held against below.
        const EchoRequest request{IpAddress::parse(target).value(), 255, QByteArray(size, ' ')};
        const EchoReply reply = await(Echo::send(icmp, request));
        QCOMPARE(reply.status, EchoStatus::Success);
        QCOMPARE(reply.address.toString(), target);
        QCOMPARE(int(reply.dataSize), size);
        // This is the time to live of the reply packet, set by the answering side, not the 255 of
        // the request.
        QCOMPARE(int(reply.ttl), 64);
        QVERIFY(reply.roundTripTime < 2700);
    }

    // Data past the largest a datagram carries is refused as a status, and
    // nothing is sent.
    void tooMuchDataIsRefused()
    {
        FakeIcmpEcho icmp;
        const EchoRequest request{loopback, 255, QByteArray(IcmpEcho::MaxDataSize + 1, ' ')};
        const EchoReply reply = await(Echo::send(icmp, request));
        QCOMPARE(reply.status, EchoStatus::PacketTooBig);
        // A refusal names the address asked, unlike a time-out with its 0.0.0.0.
        QCOMPARE(reply.address, loopback);
        QVERIFY(icmp.requests.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestEchoEngine)
#include "tst_echoengine.moc"
