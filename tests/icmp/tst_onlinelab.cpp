#include "icmp/echoservice.h"
#include "icmp/frmonline.h"
#include "icmp/hostlist.h"
#include "icmp/onlinewindow.h"
#include "icmp/watchedecho.h"
#include "platform/icmp/linuxicmpecho.h"
#include "platform/resolver/linuxresolver.h"
#include "support/environment.h"
#include "support/labtest.h"
#include "support/windowfixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

// FrmOnline with the real echo socket and resolver in the lab's client
// namespace: names from its hosts file, live and silent hosts of the sweep
// range, and a host a router rejects.
class TestOnlineLab : public QObject
{
    Q_OBJECT

    LinuxIcmpEcho echo;
    WatchedEcho watched{echo};
    LinuxResolver resolver;
    QTemporaryDir dir;
    std::unique_ptr<WindowFixture> f;
    OnlineWindow o{nullptr};

private Q_SLOTS:
    void init()
    {
        requireEnvironment(Need::Lab);
        HostList::setFolder(dir.path());
        f = std::make_unique<WindowFixture>();
        f->platform.echo = &watched;
        f->platform.resolver = &resolver;
    }
    void cleanup()
    {
        f.reset();
        HostList::setFolder(QString());
    }

    void checkAllTakesOneTimeOutForTheWholeList()
    {
        QFile list(dir.filePath(QStringLiteral("List.ini")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("alpha.sweep.lab\r\n10.200.5.99\r\n10.200.5.30\r\n10.200.5.98\r\n" + Lab::Rejected.toLatin1()
                   + "\r\n10.200.5.20\r\n");
        list.close();
        o.w = f->open<FrmOnline>(Tool::FrmOnline);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(o.checkAll(), Qt::LeftButton);
        QTRY_VERIFY(!o.checkAll()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(o.idle(), 15000);
        // The two silent hosts waited at the same time, each its whole
        // time limit.
        QCOMPARE(watched.endOf(QStringLiteral("10.200.5.99")), WatchedEcho::End::TimedOut);
        QCOMPARE(watched.endOf(QStringLiteral("10.200.5.98")), WatchedEcho::End::TimedOut);
        QVERIFY2(watched.mostOutstanding >= 2, qPrintable(QString::number(watched.mostOutstanding)));
        QVERIFY2(clock.elapsed() >= EchoService::Timeout.count(), qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(o.rows(), QStringList({"alpha.sweep.lab=Online", "10.200.5.99=Offline", "10.200.5.30=Online",
                                        "10.200.5.98=Offline", Lab::Rejected + QStringLiteral("=Dest Host Not Reachable"),
                                        "10.200.5.20=Online"}));
        QCOMPARE(o.online(), QStringLiteral("3"));
        QCOMPARE(o.offline(), QStringLiteral("2"));
        QCOMPARE(o.progress()->value(), 6);
        QVERIFY(f->dialogs.messages.isEmpty());
    }

    // IPv6 hosts in the same list: the target answers, the silent one does
    // not, the rejected one has the IPv4 text of its status.
    void ipv6HostsAreCheckedToo()
    {
        QFile list(dir.filePath(QStringLiteral("List.ini")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write((Lab::Ipv6::Target + "\r\n" + Lab::Ipv6::Silent + "\r\n" + Lab::Ipv6::Rejected + "\r\n").toLatin1());
        list.close();
        o.w = f->open<FrmOnline>(Tool::FrmOnline);
        QTest::mouseClick(o.checkAll(), Qt::LeftButton);
        QTRY_VERIFY(!o.checkAll()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(o.idle(), 15000);
        QCOMPARE(o.rows(), QStringList({Lab::Ipv6::Target + "=Online", Lab::Ipv6::Silent + "=Offline",
                                        Lab::Ipv6::Rejected + "=Dest Host Not Reachable"}));
    }
};

QTEST_MAIN(TestOnlineLab)
#include "tst_onlinelab.moc"
