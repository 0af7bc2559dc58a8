#include "fakes/windowfixture.h"
#include "icmp/frmping.h"
#include "lab/labtest.h"
#include "platform/linuxicmpecho.h"
#include "platform/linuxresolver.h"
#include "icmp/pingwindow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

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
        LAB_REQUIRED();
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

        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 longestGap = 0;
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, &other, [&] {
            longestGap = std::max(longestGap, clock.elapsed() - lastTick);
            lastTick = clock.elapsed();
            ++ticks;
        });

        p.ping(Lab::Silent, QStringLiteral("1"));
        clock.start();
        timer.start(20);
        QTRY_VERIFY(ticks >= 10);
        QCOMPARE(p.cmdPing()->text(), QStringLiteral("Stop")); // still waiting for the answer
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        finishRun();
        timer.stop();

        QCOMPARE(p.lines(), (QStringList{" Request Timeout", "", " Average Speed: 0."}));
        QVERIFY2(clock.elapsed() >= 2500, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(longestGap < 500, qPrintable(QString::number(longestGap)));
    }
};

QTEST_MAIN(TestPingLab)
#include "tst_pinglab.moc"
