#include "icmp/echoservice.h"
#include "icmp/tracewindow.h"
#include "platform/icmp/linuxicmpecho.h"
#include "support/environment.h"
#include "support/labtest.h"
#include "sockets/frmportscanner.h"
#include "support/windowfixture.h"

#include <QLineEdit>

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
        f->fakes.resolver.names = {{Lab::Router1, "router1.lab"},       {Lab::Router2, "router2.lab"},
                                   {Lab::Target, "target.lab"},         {Lab::Ipv6::Router1, "router1.lab"},
                                   {Lab::Ipv6::Router2, "router2.lab"}, {Lab::Ipv6::Target, "target.lab"}};
        f->fakes.resolver.hosts.insert(QStringLiteral("target6.lab"), {Lab::Ipv6::Target});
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

    // Over IPv6 the hop limit rises by one as the time to live does: every
    // hop in order by its IPv6 address, the target reached by a name that
    // has no IPv4 address.
    void threeIpv6RowsToTheTarget()
    {
        t.trace(QStringLiteral("target6.lab"), true);
        finish();
        const QStringList rows = t.rows();
        QCOMPARE(rows.size(), 3);
        const QStringList expected{" # 01|fd00:200:1::1|router1.lab|", " # 02|fd00:200:2::2|router2.lab|",
                                   " # 03|fd00:200:3::2|target.lab|"};
        for (int i = 0; i < 3; ++i)
            QVERIFY2(rows[i].startsWith(expected[i]), qPrintable(rows[i]));
        QCOMPARE(t.ip(), Lab::Ipv6::Target);
        QCOMPARE(t.status(), QStringLiteral("Resolving IP To Host Is Complete."));

        // A double click hands the hop's IPv6 address to the port scanner.
        f->registerTool<FrmPortScanner>(Tool::FrmPortScanner);
        QTreeWidget* list = t.list();
        const QRect rect = list->visualItemRect(list->topLevelItem(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTRY_VERIFY(f->tools().find(Tool::FrmPortScanner));
        auto* target = f->tools().find(Tool::FrmPortScanner)->findChild<QLineEdit*>(QStringLiteral("txtIP"));
        QTRY_COMPARE(target->text(), Lab::Ipv6::Router2);
    }

    void aSilentIpv6RouterTimesOutAndTheTraceGoesOn()
    {
        QVERIFY(Lab::runScript(QStringLiteral("lab-switch.sh"), {"router2-silent", "on"}));
        QElapsedTimer clock;
        clock.start();
        t.trace(Lab::Ipv6::Target);
        finish();
        QCOMPARE(t.status(), QStringLiteral("Trace Route has Completed"));
        const QStringList rows = t.rows();
        QCOMPARE(rows.size(), 3);
        QVERIFY2(rows[0].startsWith(QLatin1String(" # 01|fd00:200:1::1||")), qPrintable(rows[0]));
        QCOMPARE(rows[1], QStringLiteral(" # 02|Requested Timed Out||0"));
        QVERIFY2(rows[2].startsWith(QLatin1String(" # 03|fd00:200:3::2||")), qPrintable(rows[2]));
        QVERIFY2(clock.elapsed() >= EchoService::Timeout.count(), qPrintable(QString::number(clock.elapsed())));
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

    // Repeat through the lab with router 2 silent: Stop right after the
    // fifth round began ends the rounds once its probes are back or timed
    // out, so every hop was sent five probes, the silent one lost all, and
    // the others none.
    void fiveRoundsAndASilentHop()
    {
        QVERIFY(Lab::runScript(QStringLiteral("lab-switch.sh"), {"router2-silent", "on"}));
        t.repeatEvery(QStringLiteral("1"));
        t.trace(Lab::Target);
        QTRY_COMPARE_WITH_TIMEOUT(t.status(), QStringLiteral("Repeating: Round 5"), 20000);
        t.stopAndWait(10000);
        QCOMPARE(t.rows().size(), 3);
        QVERIFY2(t.statistics(0).startsWith(QLatin1String("0.0%|5|")), qPrintable(t.statistics(0)));
        QCOMPARE(t.statistics(1), QStringLiteral("100.0%|5|||||"));
        QVERIFY2(t.statistics(2).startsWith(QLatin1String("0.0%|5|")), qPrintable(t.statistics(2)));
        QCOMPARE(t.list()->topLevelItem(2)->text(1), Lab::Target);
    }

    // The rejected host's hop keeps the status its router answers with;
    // that answer is no loss.
    void theRejectedHostKeepsItsStatusInRounds()
    {
        t.repeatEvery(QStringLiteral("0.2"));
        t.trace(Lab::Rejected);
        QTRY_COMPARE_WITH_TIMEOUT(t.status(), QStringLiteral("Repeating: Round 3"), 20000);
        t.stopAndWait(10000);
        QCOMPARE(t.rows().size(), 3);
        QVERIFY2(t.rows()[2].startsWith(QLatin1String(" # 03|Destination Host Not Reachable||")), qPrintable(t.rows()[2]));
        QVERIFY2(t.statistics(2).startsWith(QLatin1String("0.0%|")), qPrintable(t.statistics(2)));
        QVERIFY(t.statistics(2).section(u'|', 1, 1).toInt() >= 3);
        QCOMPARE(t.status(), QStringLiteral("Tracing Route To 10.200.4.2"));
    }

    // Stop between rounds, with every probe back: no further round starts.
    void stopBetweenRounds()
    {
        t.repeatEvery(QStringLiteral("5"));
        t.trace(Lab::Target);
        QTRY_COMPARE_WITH_TIMEOUT(t.status(), QStringLiteral("Repeating: Round 2"), 20000);
        for (int row = 0; row < 3; ++row)
            QTRY_VERIFY(t.statistics(row).startsWith(QLatin1String("0.0%|2|")));
        t.stopAndWait(10000);
        for (int row = 0; row < 3; ++row)
            QVERIFY2(t.statistics(row).startsWith(QLatin1String("0.0%|2|")), qPrintable(t.statistics(row)));
        QCOMPARE(t.status(), QStringLiteral("Trace Route has Completed"));
    }
};

QTEST_MAIN(TestTraceLab)
#include "tst_tracelab.moc"
