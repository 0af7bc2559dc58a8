/*
 * Runs the command-line program against the lab network and checks its output and exit codes for a
 * finished sweep, an interrupted sweep and a trace. The finished sweep and the trace go through
 * runCommand, which returns once there is an exit code to read; the interrupted sweep drives its
 * own QProcess, because it has to signal the program while it is still running. Qt Test calls init
 * before each test function, so the need for the lab is stated ahead of every one.
 */
#include "cli/commandrun.h"
#include "support/environment.h"
#include "support/labtest.h"

#include <QCoreApplication>
#include <QTest>

#include <csignal>

// The command line inside the lab's client namespace: the sweep range holds
// three live hosts, two of them named in the client's hosts file.
class TestCommandLineLab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { requireEnvironment(Need::Lab); }

    void sweepFindsTheThreeHostsInOrder()
    {
        const CommandRun run = runCommand({"sweep", "10.200.5.0/24", "--names", "--json"});
        QCOMPARE(run.exitCode, 0);
        const QList<QJsonObject> lines = run.jsonLines();
        // Three hosts and the closing summary. A failed QCOMPARE returns from the test, so the
        // indexing below stays in range.
        QCOMPARE(lines.size(), 4);
        const QStringList addresses{"10.200.5.10", "10.200.5.20", "10.200.5.30"};
        // The last host has no name: its value must be a JSON null. A missing key would read as
        // undefined, which does not equal null.
        const QJsonValue names[] = {"alpha.sweep.lab", "bravo.sweep.lab", QJsonValue()};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(lines[i].value("type").toString(), QStringLiteral("host"));
            QCOMPARE(lines[i].value("address").toString(), addresses[i]);
            QCOMPARE(lines[i].value("name"), names[i]);
            QVERIFY(lines[i].value("time_ms").isDouble());
        }
        QCOMPARE(lines[3].value("type").toString(), QStringLiteral("summary"));
        // A /24 holds 256 addresses; without the network and broadcast addresses 254 remain.
        QCOMPARE(lines[3].value("addresses").toInt(), 254);
        QCOMPARE(lines[3].value("found").toInt(), 3);
        QCOMPARE(lines[3].value("interrupted").toBool(), false);
    }

    // Ctrl+C during a /16 sweep: what was found so far, in order, and 130.
    void ctrlCEndsASweepWithWhatItFound()
    {
        QProcess sweep;
        sweep.start(QStringLiteral(HALVIX_PROGRAM), {"sweep", "10.200.0.0/16"});
        QVERIFY(sweep.waitForStarted());
        // The first blocks (10.200.0-15) hold the routers and the target;
        // they are printed once they end, some 3 s in.
        QTRY_VERIFY_WITH_TIMEOUT(sweep.canReadLine(), 15000);
        ::kill(pid_t(sweep.processId()), SIGINT);
        QVERIFY(sweep.waitForFinished(10000));
        // 128 plus 2, the number of SIGINT, as shells report it.
        QCOMPARE(sweep.exitCode(), 130);
        const QStringList lines = QString::fromUtf8(sweep.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 2, qPrintable(lines.join(u'\n')));
        QVERIFY2(lines.first().startsWith(QLatin1String("10.200.1.1 ")), qPrintable(lines.first()));
        QVERIFY2(lines.last().endsWith(QLatin1String("(interrupted)")), qPrintable(lines.last()));
        QVERIFY2(lines.last().contains(QLatin1String(" of ")), qPrintable(lines.last()));
    }

    void traceOfTheTarget()
    {
        const CommandRun run = runCommand({"trace", Lab::Target, "--json"});
        QCOMPARE(run.exitCode, 0);
        const QList<QJsonObject> hops = run.jsonLines();
        QCOMPARE(hops.size(), 3);
        const QStringList addresses{Lab::Router1, Lab::Router2, Lab::Target};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(hops[i].value("ttl").toInt(), i + 1);
            QCOMPARE(hops[i].value("address").toString(), addresses[i]);
            // With TTL 1 and 2 the probe expires at a router; with 3 it reaches the target.
            QCOMPARE(hops[i].value("status").toString(),
                     i < 2 ? QStringLiteral("ttl-expired-transit") : QStringLiteral("success"));
        }
        const CommandRun rejected = runCommand({"trace", Lab::Rejected});
        QCOMPARE(rejected.exitCode, 1);
        QVERIFY2(rejected.out.contains("Destination Host Not Reachable"), rejected.out.constData());
    }
};

QTEST_GUILESS_MAIN(TestCommandLineLab)
#include "tst_commandlinelab.moc"
