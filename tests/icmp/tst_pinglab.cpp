#include "icmp/echoservice.h"
#include "icmp/frmping.h"
#include "icmp/pingwindow.h"
#include "platform/icmp/linuxicmpecho.h"
#include "platform/resolver/linuxresolver.h"
#include "support/environment.h"
#include "support/labtest.h"
#include "support/windowfixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Sends one request and adds how long its answer took to come, or its
// time-out to pass, to the list.
QCoro::Task<> timeOneWait(IcmpEcho& echo, Ipv4Address address, QObject* owner, QList<qint64>* waits,
                          int* answered)
{
    QElapsedTimer clock;
    clock.start();
    const std::optional<EchoReply> reply =
        co_await echo.sendEcho(address, QByteArray(32, ' '), 255, EchoService::Timeout, owner);
    waits->append(clock.elapsed());
    if (reply)
        ++*answered;
}

} // namespace

// FrmPing with the real echo socket and resolver, in the lab's client
// namespace (a ping socket works there), through two routers.
class TestPingLab : public QObject
{
    Q_OBJECT

    std::unique_ptr<LinuxIcmpEcho> echo;
    LinuxResolver resolver;
    std::unique_ptr<WindowFixture> f;
    PingWindow p{nullptr};

    void finishRun() { QTRY_VERIFY_WITH_TIMEOUT(p.idle() && p.cmdPing()->isEnabled(), 20000); }

    // Both kinds of socket: the lab's client allows ping sockets to everyone;
    // with no group allowed the echo falls back to a raw socket (root).
    void socketKinds_data()
    {
        QTest::addColumn<QString>("pingGroupRange");
        QTest::newRow("ping socket") << QStringLiteral("0 2147483647");
        QTest::newRow("raw socket") << QStringLiteral("1 0");
    }

private Q_SLOTS:
    void init()
    {
        requireEnvironment(Need::Lab);
        // A fresh echo picks its kind of socket anew.
        echo = std::make_unique<LinuxIcmpEcho>();
        f = std::make_unique<WindowFixture>();
        f->platform.echo = echo.get();
        f->platform.resolver = &resolver;
        p.w = f->open<FrmPing>(Tool::FrmPing);
    }
    void cleanup()
    {
        f.reset();
        if (!Lab::unavailableReason().isEmpty())
            return;
        QVERIFY(Lab::setPingGroupRange(QStringLiteral("0 2147483647")));
    }

    // Every wait for an answer lasts its whole time limit, wherever in the
    // clock's second it starts: the requests leave 23 ms apart for about a
    // second. The ping, trace, sweep and checker windows all wait this way.
    void aSilentAddressWaitsTheWholeTimeLimit_data() { socketKinds_data(); }
    void aSilentAddressWaitsTheWholeTimeLimit()
    {
        QFETCH(QString, pingGroupRange);
        QVERIFY(Lab::setPingGroupRange(pingGroupRange));
        const Ipv4Address silent = *Ipv4Address::parse(Lab::Silent);
        constexpr int requests = 40;
        QList<qint64> waits;
        int answered = 0;
        int started = 0;
        QTimer pace;
        pace.setTimerType(Qt::PreciseTimer);
        // Last, so that a failed test ends the waits still out before the
        // list they write to goes.
        QObject owner;
        connect(&pace, &QTimer::timeout, &owner, [&] {
            if (++started == requests)
                pace.stop();
            timeOneWait(*echo, silent, &owner, &waits, &answered);
        });
        pace.start(23);

        QTRY_COMPARE_WITH_TIMEOUT(waits.size(), requests, 30000);
        QCOMPARE(answered, 0);
        for (const qint64 wait : waits)
            QVERIFY2(wait >= EchoService::Timeout.count(), qPrintable(QString::number(wait)));
    }

    void repliesCarryTheTtlLeftAfterTwoRouters_data() { socketKinds_data(); }
    void repliesCarryTheTtlLeftAfterTwoRouters()
    {
        QFETCH(QString, pingGroupRange);
        QVERIFY(Lab::setPingGroupRange(pingGroupRange));
        p.ping(Lab::Target, QStringLiteral("4"), QStringLiteral("1000"));
        finishRun();
        const QStringList lines = p.lines();
        QCOMPARE(lines.size(), 6);
        static const QRegularExpression reply(
            QStringLiteral("^ Reply from 10\\.200\\.3\\.2: Bytes = 1000 RTT = \\d+ms TTL = 62$"));
        for (int i = 0; i < 4; ++i)
            QVERIFY2(reply.match(lines[i]).hasMatch(), qPrintable(lines[i]));
        QCOMPARE(lines[4], QString());
        QVERIFY(lines[5].startsWith(QLatin1String(" Average Speed: ")));
    }

    void rejectedHostGivesALinePerAnswer_data() { socketKinds_data(); }
    void rejectedHostGivesALinePerAnswer()
    {
        QFETCH(QString, pingGroupRange);
        QVERIFY(Lab::setPingGroupRange(pingGroupRange));
        p.ping(Lab::Rejected);
        finishRun();
        QCOMPARE(p.lines(), (QStringList{"Destination Host Not Reachable", "Destination Host Not Reachable",
                                         "Destination Host Not Reachable", "Destination Host Not Reachable", "",
                                         " Average Speed: 0."}));
    }

    // The same over IPv6: the hop limit left after two routers, and the
    // rejecting router's address unreachable as the IPv4 text.
    void ipv6RepliesAndRejections_data() { socketKinds_data(); }
    void ipv6RepliesAndRejections()
    {
        QFETCH(QString, pingGroupRange);
        QVERIFY(Lab::setPingGroupRange(pingGroupRange));
        p.ping(Lab::Ipv6::Target, QStringLiteral("2"), QStringLiteral("1000"));
        finishRun();
        QStringList lines = p.lines();
        QCOMPARE(lines.size(), 4);
        static const QRegularExpression reply(
            QStringLiteral("^ Reply from fd00:200:3::2: Bytes = 1000 RTT = \\d+ms TTL = 62$"));
        for (int i = 0; i < 2; ++i)
            QVERIFY2(reply.match(lines[i]).hasMatch(), qPrintable(lines[i]));

        p.ping(Lab::Ipv6::Rejected, QStringLiteral("2"));
        finishRun();
        QCOMPARE(p.lines(), (QStringList{"Destination Host Not Reachable", "Destination Host Not Reachable", "",
                                         " Average Speed: 0."}));
    }

    void nameLookUpStaysInTheLab()
    {
        // The client's resolv.conf names 127.0.0.1 in its own namespace,
        // where nothing answers.
        p.ping(QStringLiteral("nosuchhost.invalid"));
        QTRY_VERIFY_WITH_TIMEOUT(p.idle(), 20000);
        QCOMPARE(p.status(), QStringLiteral("Unable To Resolve Host"));
    }

    void anotherWindowStaysLiveDuringATimeOut()
    {
        // A second window with a timer and a button, as any tool has.
        QWidget other;
        auto* button = new QPushButton(QStringLiteral("Other"), &other);
        int clicks = 0;
        connect(button, &QPushButton::clicked, &other, [&] { ++clicks; });
        other.show();
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, &other, [&] { ++ticks; });

        QElapsedTimer clock;
        clock.start();
        p.ping(Lab::Silent, QStringLiteral("1"));
        timer.start(20);
        QTRY_VERIFY(ticks >= 10);
        QCOMPARE(p.cmdPing()->text(), QStringLiteral("Stop")); // still waiting for the answer
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        finishRun();
        timer.stop();

        QCOMPARE(p.lines(), (QStringList{" Request Timeout", "", " Average Speed: 0."}));
        // The silent host had its whole time limit to answer.
        QVERIFY2(clock.elapsed() >= EchoService::Timeout.count(), qPrintable(QString::number(clock.elapsed())));
    }
};

QTEST_MAIN(TestPingLab)
#include "tst_pinglab.moc"
