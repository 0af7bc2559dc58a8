#include "icmp/echoservice.h"
#include "engine/echo/echosweep.h"
#include "icmp/frmipscan.h"
#include "icmp/ipscanwindow.h"
#include "icmp/watchedecho.h"
#include "platform/icmp/linuxicmpecho.h"
#include "platform/resolver/linuxresolver.h"
#include "support/environment.h"
#include "support/labtest.h"
#include "support/windowfixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

// FrmIpScan with the real echo socket and resolver, sweeping the lab's
// 10.200.5.0/24: three live hosts, the rest silent, two names in the
// client's hosts file and no name server.
class TestIpScanLab : public QObject
{
    Q_OBJECT

    std::unique_ptr<LinuxIcmpEcho> echo;
    std::unique_ptr<WatchedEcho> watched;
    LinuxResolver resolver;
    std::unique_ptr<WindowFixture> f;
    IpScanWindow s{nullptr};

    void finishScan(int timeout)
    {
        QTRY_VERIFY_WITH_TIMEOUT(s.idle() && s.Text3()->text() == QLatin1String("Done"), timeout);
    }
    // The nodes with their reply times taken out.
    QStringList nodesWithoutTimes() const
    {
        static const QRegularExpression time(QStringLiteral(" - \\(\\d+ ms\\)"));
        QStringList texts = s.nodes();
        for (QString& text : texts) {
            const QRegularExpressionMatch m = time.match(text);
            if (m.hasMatch())
                text.replace(m.capturedStart(), m.capturedLength(), QStringLiteral(" - (t)"));
        }
        return texts;
    }


private Q_SLOTS:
    void init()
    {
        requireEnvironment(Need::Lab);
        // A fresh echo picks its kind of socket anew.
        echo = std::make_unique<LinuxIcmpEcho>();
        watched = std::make_unique<WatchedEcho>(*echo);
        f = std::make_unique<WindowFixture>();
        f->platform.echo = watched.get();
        f->platform.resolver = &resolver;
        s.w = f->open<FrmIpScan>(Tool::FrmIpScan);
    }
    void cleanup()
    {
        f.reset();
        if (Lab::unavailableReason().isEmpty())
            QVERIFY(Lab::setPingGroupRange(QStringLiteral("0 2147483647")));
    }

    // A ping socket per request, or a raw socket per request, each of which
    // sees every answer of the sweep and must pick out its own.
    void sweepFindsTheThreeLiveHostsInOrder_data()
    {
        QTest::addColumn<QString>("pingGroupRange");
        QTest::newRow("ping sockets") << QStringLiteral("0 2147483647");
        QTest::newRow("raw sockets") << QStringLiteral("1 0");
    }
    void sweepFindsTheThreeLiveHostsInOrder()
    {
        QFETCH(QString, pingGroupRange);
        QVERIFY(Lab::setPingGroupRange(pingGroupRange));
        s.setRange(QStringLiteral("10.200.5"), 1, 254);
        QElapsedTimer clock;
        clock.start();
        s.click();
        finishScan(30000);
        const qint64 took = clock.elapsed();
        QCOMPARE(nodesWithoutTimes(), QStringList({QStringLiteral("10.200.5.10 - (t) / alpha.sweep.lab"),
                                                   QStringLiteral("10.200.5.20 - (t) / bravo.sweep.lab"),
                                                   QStringLiteral("10.200.5.30 - (t) / Unable To Resolve")}));
        QCOMPARE(s.found(), QStringLiteral("3"));
        QCOMPARE(s.progress()->value(), 254);
        QCOMPARE(s.progress()->maximum(), 254);
        for (int i = 0; i < 3; ++i)
            QVERIFY(s.tree()->topLevelItem(i)->isExpanded());
        // A time shown is a whole number of milliseconds within the time
        // limit: what the host took, never a wait that ran out.
        static const QRegularExpression shownTime(QStringLiteral("^10\\.200\\.5\\.\\d+ - \\((\\d+) ms\\) / "));
        for (const QString& node : s.nodes()) {
            const QRegularExpressionMatch m = shownTime.match(node);
            QVERIFY2(m.hasMatch() && m.captured(1).toInt() < EchoService::Timeout.count(), qPrintable(node));
        }
        // One time-out for the whole range, not one per silent address (that
        // would take minutes, far past finishScan's bound); the last silent
        // address leaves 253 requests after the first, Pace apart, and has
        // its whole time limit to answer.
        const qint64 floor = 253 * EchoSweep::Pace.count() + EchoService::Timeout.count();
        QVERIFY2(took >= floor, qPrintable(QString::number(took)));
        QVERIFY(f->dialogs.messages.isEmpty());
    }

    void stopInTheMiddleCommitsNothingMore()
    {
        s.setRange(QStringLiteral("10.200.5"), 10, 254);
        s.click();
        // .10 answers at once; .11 is silent, so the scan waits on it.
        QTRY_VERIFY_WITH_TIMEOUT(s.tree()->topLevelItemCount() == 1 && s.Text3()->text() == QLatin1String("10.200.5.11"),
                                 5000);
        s.click();
        QTRY_VERIFY_WITH_TIMEOUT(s.Text3()->text() == QLatin1String("Done"), 10000);
        // Stop gave up the wait on .11 rather than sitting it out.
        QTRY_COMPARE(watched->endOf(QStringLiteral("10.200.5.11")), WatchedEcho::End::Abandoned);
        QVERIFY(s.idle());
        QCOMPARE(s.progress()->value(), 0);
        // Answers still on their way (.20, .30) are dropped.
        QTest::qWait(500);
        QCOMPARE(nodesWithoutTimes(), QStringList{QStringLiteral("10.200.5.10 - (t) / alpha.sweep.lab")});
        QCOMPARE(s.found(), QStringLiteral("1"));
    }

    void equalStartAndEndScanOneAddress()
    {
        s.setRange(QStringLiteral("10.200.5"), 20, 20);
        s.click();
        finishScan(10000);
        QCOMPARE(nodesWithoutTimes(), QStringList{QStringLiteral("10.200.5.20 - (t) / bravo.sweep.lab")});
        QCOMPARE(s.progress()->value(), 1);
        QCOMPARE(s.progress()->maximum(), 1);
    }

    void endBelowStartGivesTheMessageAndFocusesTheEndBox()
    {
        s.setRange(QStringLiteral("10.200.5"), 10, 5);
        s.w->activateWindow();
        s.click();
        QTRY_COMPARE(f->dialogs.messages.size(), 1);
        QCOMPARE(f->dialogs.messages[0].text, QStringLiteral("Starting IP Address Can't Be Greater Than Ending Address"));
        QTRY_VERIFY(s.txtip2(3)->hasFocus());
        QCOMPARE(s.Text3()->text(), QStringLiteral("0.0.0.0"));
    }
};

QTEST_MAIN(TestIpScanLab)
#include "tst_ipscanlab.moc"
