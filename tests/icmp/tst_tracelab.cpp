#include "icmp/echoservice.h"
#include "icmp/tracewindow.h"
#include "platform/icmp/linuxicmpecho.h"
#include "support/environment.h"
#include "support/labtest.h"
#include "support/windowfixture.h"

#include <QElapsedTimer>

// FrmTrace with the real echo socket, in the lab's client namespace, through
// two routers. Names come from a fake resolver, so no look-up leaves.
class TestTraceLab : public QObject
{
    Q_OBJECT

    LinuxIcmpEcho echo;
    std::unique_ptr<WindowFixture> f;
    TraceWindow t{nullptr};

    // A silent hop costs 2.7 s; a trace here has at most one.
    void finish() { QTRY_VERIFY_WITH_TIMEOUT(t.idle(), 20000); }

private Q_SLOTS:
    void init()
    {
        requireEnvironment(Need::Lab);
        f = std::make_unique<WindowFixture>();
        f->fakes.resolver.names = {{Lab::Router1, "router1.lab"}, {Lab::Router2, "router2.lab"}, {Lab::Target, "target.lab"}};
        f->platform.echo = &echo;
        t.w = f->open<FrmTrace>(Tool::FrmTrace);
    }
    void cleanup()
    {
        f.reset();
        if (Lab::unavailableReason().isEmpty())
            QVERIFY(Lab::runScript(QStringLiteral("lab-switch.sh"), {"router2-silent", "off"}));
    }

    void threeRowsToTheTarget()
    {
        t.trace(Lab::Target, true);
        finish();
        const QStringList rows = t.rows();
        QCOMPARE(rows.size(), 3);
        const QStringList expected{" # 01|10.200.1.1|router1.lab|", " # 02|10.200.2.2|router2.lab|",
                                   " # 03|10.200.3.2|target.lab|"};
        for (int i = 0; i < 3; ++i)
            QVERIFY2(rows[i].startsWith(expected[i]), qPrintable(rows[i]));
        QCOMPARE(t.ip(), Lab::Target);
        QCOMPARE(t.status(), QStringLiteral("Resolving IP To Host Is Complete."));
        QCOMPARE(t.list()->topLevelItem(2)->text(1), t.ip());
        QVERIFY(f->dialogs.messages.isEmpty());
    }

    void aSilentRouterTimesOutAndTheTraceGoesOn()
    {
        QVERIFY(Lab::runScript(QStringLiteral("lab-switch.sh"), {"router2-silent", "on"}));
        QElapsedTimer clock;
        clock.start();
        t.trace(Lab::Target);
        finish();
        QCOMPARE(t.status(), QStringLiteral("Trace Route has Completed"));
        const QStringList rows = t.rows();
        QCOMPARE(rows.size(), 3);
        QVERIFY2(rows[0].startsWith(QLatin1String(" # 01|10.200.1.1||")), qPrintable(rows[0]));
        QCOMPARE(rows[1], QStringLiteral(" # 02|Requested Timed Out||0"));
        QVERIFY2(rows[2].startsWith(QLatin1String(" # 03|10.200.3.2||")), qPrintable(rows[2]));
        // The silent router had its whole time limit to answer.
        QVERIFY2(clock.elapsed() >= EchoService::Timeout.count(), qPrintable(QString::number(clock.elapsed())));
    }

    void theRejectedHostEndsTheTraceUnfinished()
    {
        t.trace(Lab::Rejected);
        finish();
        const QStringList rows = t.rows();
        QCOMPARE(rows.size(), 3);
        QVERIFY2(rows[0].startsWith(QLatin1String(" # 01|10.200.1.1||")), qPrintable(rows[0]));
        QVERIFY2(rows[1].startsWith(QLatin1String(" # 02|10.200.2.2||")), qPrintable(rows[1]));
        QVERIFY2(rows[2].startsWith(QLatin1String(" # 03|Destination Host Not Reachable||")), qPrintable(rows[2]));
        QCOMPARE(t.status(), QStringLiteral("Tracing Route To 10.200.4.2"));
    }
};

QTEST_MAIN(TestTraceLab)
#include "tst_tracelab.moc"
