#include "icmp/frmtrace2.h"
#include "support/environment.h"
#include "support/labtest.h"
#include "support/windowfixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// FrmTrace2 running the real trace program in the lab's client namespace.
class TestConsoleTraceLab : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    FrmTrace2* w = nullptr;

    template <typename T>
    T* child(const char* name)
    {
        return ::child<T>(w, QLatin1String(name));
    }
    QString output() { return child<QPlainTextEdit>("txtNS")->toPlainText(); }

    void trace(const QString& host, bool resolve)
    {
        child<QCheckBox>("Check1")->setChecked(resolve);
        QTest::keyClicks(child<QLineEdit>("Host"), host);
        QTRY_VERIFY(child<QPushButton>("TraceRT2")->isEnabled());
        QTest::keyClick(child<QLineEdit>("Host"), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>("Label1")->text(), QStringLiteral("Done"), 60000);
    }

private Q_SLOTS:
    void init()
    {
        requireEnvironment(Need::Lab);
        f = std::make_unique<WindowFixture>();
        w = f->open<FrmTrace2>(Tool::FrmTrace2);
    }
    void cleanup() { f.reset(); }

    void nameLookUpsStayInTheLab()
    {
        // The trace program looks up names itself: in the client namespace
        // the only name server is 127.0.0.1 of that namespace.
        QFile resolvConf(QStringLiteral("/etc/resolv.conf"));
        QVERIFY(resolvConf.open(QIODevice::ReadOnly));
        QCOMPARE(resolvConf.readAll(), QByteArray("nameserver 127.0.0.1\n"));
        QFile nsswitch(QStringLiteral("/etc/nsswitch.conf"));
        QVERIFY(nsswitch.open(QIODevice::ReadOnly));
        QCOMPARE(nsswitch.readAll(), QByteArray("hosts: files dns\n"));
        QFile hosts(QStringLiteral("/etc/hosts"));
        QVERIFY(hosts.open(QIODevice::ReadOnly));
        QVERIFY(hosts.readAll().contains("alpha.sweep.lab"));
    }

    void theRealTraceReachesTheTarget_data()
    {
        QTest::addColumn<bool>("resolve");
        QTest::addColumn<QStringList>("hops");
        // A hop without a name is shown as its address twice, unless look-ups
        // are off.
        QTest::newRow("resolving") << true
                                   << QStringList{" 1  10.200.1.1 (10.200.1.1) ", " 2  10.200.2.2 (10.200.2.2) ",
                                                  " 3  10.200.3.2 (10.200.3.2) "};
        QTest::newRow("numeric") << false
                                 << QStringList{" 1  10.200.1.1  ", " 2  10.200.2.2  ", " 3  10.200.3.2  "};
    }
    void theRealTraceReachesTheTarget()
    {
        QFETCH(bool, resolve);
        QFETCH(QStringList, hops);
        trace(Lab::Target, resolve);
        const QString text = output();
        QVERIFY2(text.startsWith(QLatin1String("traceroute to 10.200.3.2 (10.200.3.2), ")), qPrintable(text));
        for (const QString& hop : hops)
            QVERIFY2(text.contains(hop), qPrintable(text));
        QCOMPARE(text.contains(QLatin1String("(10.200.1.1)")), resolve);
    }

    // An IPv6 address goes to the trace program with the family it needs,
    // and every hop of the lab's IPv6 links answers.
    void anIpv6TargetIsTracedOverIpv6()
    {
        trace(QStringLiteral("fd00:200:3::2"), false);
        const QString text = output();
        QVERIFY2(text.startsWith(QLatin1String("traceroute to fd00:200:3::2 (fd00:200:3::2), ")), qPrintable(text));
        for (const char* hop : {" 1  fd00:200:1::1  ", " 2  fd00:200:2::2  ", " 3  fd00:200:3::2  "})
            QVERIFY2(text.contains(QLatin1String(hop)), qPrintable(text));
    }

    // The trace program says why it traced nothing on its error output
    // only: the box shows that, not an empty "Done". Each host reaches it
    // as one argument, blanks and a leading "-" included.
    void aHostThatCannotBeTracedShowsWhy_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown name, no name server answers")
            << "nosuch.lab" << "nosuch.lab: Temporary failure in name resolution";
        QTest::newRow("blanks inside") << "no such.lab" << "no such.lab: Name or service not known";
        QTest::newRow("option-like host") << "-h" << "-h: Name or service not known";
    }
    void aHostThatCannotBeTracedShowsWhy()
    {
        QFETCH(QString, host);
        QFETCH(QString, reason);

        trace(host, false);

        // "Done" shows one pass before the finished text replaces what
        // streamed in, and the program streamed nothing here.
        QTRY_VERIFY(!output().isEmpty());
        const QString text = output();
        QVERIFY2(text.startsWith(reason + QLatin1Char('\n')), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Cannot handle \"host\" cmdline arg `%1'").arg(host)), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("Bad option")), qPrintable(text));
    }
};

QTEST_MAIN(TestConsoleTraceLab)
#include "tst_consoletracelab.moc"
