#include "fakes/windowfixture.h"
#include "icmp/frmtrace2.h"
#include "lab/labtest.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

// FrmTrace2 running the real trace program in the lab's client namespace.
class TestConsoleTraceLab : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    FrmTrace2* w = nullptr;
    QByteArray originalPath = qgetenv("PATH");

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
        LAB_REQUIRED();
        f = std::make_unique<WindowFixture>();
        w = f->open<FrmTrace2>(Tool::FrmTrace2);
    }
    void cleanup()
    {
        f.reset();
        qputenv("PATH", originalPath);
    }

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

    void anOptionLikeHostIsTracedAsAName()
    {
        // The trace program writes its complaints to its error output, which
        // the window does not show: a wrapper shows them here.
        const QString real = QStandardPaths::findExecutable(FrmTrace2::traceProgram);
        QVERIFY(!real.isEmpty());
        QTemporaryDir dir;
        QFile wrapper(dir.filePath(FrmTrace2::traceProgram));
        QVERIFY(wrapper.open(QIODevice::WriteOnly));
        wrapper.write("#!/bin/sh\nexec '" + real.toLocal8Bit() + "' \"$@\" 2>&1\n");
        wrapper.close();
        wrapper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", dir.path().toLocal8Bit() + ":" + originalPath);

        trace(QStringLiteral("-h"), false);

        const QString text = output();
        QVERIFY2(text.contains(QLatin1String("-h: Name or service not known")), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("Bad option")), qPrintable(text));
    }
};

QTEST_MAIN(TestConsoleTraceLab)
#include "tst_consoletracelab.moc"
