/*
 * Checks the statistics window, whose five lists show TCP, IP, UDP, received ICMP and sent ICMP
 * counters, each as rows of a name and a value. Tests feed it counters from the fixture's fake or
 * point the platform at the kernel's own before opening it, then read the values back through the
 * lists' models. Timers keep updating the open window, so changed values are waited for, and spies
 * on the models show which rows get written. The error test builds its own platform and registry,
 * because it needs dialogs that stay open while the timers go on.
 */
#include "core/runtimeerror.h"
#include "netstate/frmstats.h"
#include "platform/protocolstats/linuxprotocolstatistics.h"
#include "platform/tcptable/linuxtcptable.h"
#include "support/environment.h"
#include "support/privatenetwork.h"
#include "support/windowchecks.h"
#include "support/windowfixture.h"

#include <QApplication>
#include <QEventLoop>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTreeView>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Sends one echo request to 127.0.0.1 through a ping socket; the kernel
// answers it itself.
bool pingLoopback()
{
    // A datagram ICMP socket needs no raw-socket privilege, but the kernel opens it only for
    // groups inside ping_group_range. The caller widens that range first.
    const int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0)
        return false;
    icmphdr request{};
    // Checksum and identifier stay 0: for this kind of socket the kernel fills in both.
    request.type = ICMP_ECHO;
    request.un.echo.sequence = htons(1);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // True means only that the request left. The reply is not read here; the test sees it in the
    // counters.
    const bool sent = sendto(fd, &request, sizeof(request), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) > 0;
    close(fd);
    return sent;
}

// Dialogs that stay open for a while, as a user who reads them does, and
// count how many are open at once.
class SlowDialogs : public Dialogs
{
public:
    MessageResult messageBox(const QString& text, const QString&, MessageIcon, MessageButtons) override
    {
        texts << text;
        ++open;
        mostOpen = std::max(mostOpen, open);
        // A nested event loop holds the caller for 700 ms while timers keep firing. That is what
        // allows a second dialog to be asked for during the first. Counting up before the wait
        // makes such a nested call see 2.
        QEventLoop wait;
        QTimer::singleShot(700, &wait, &QEventLoop::quit);
        wait.exec();
        --open;
        return MessageResult::Ignore;
    }
    std::optional<QString> saveFileName(const SaveFileRequest&) override { return std::nullopt; }

    QStringList texts;
    int open = 0;
    int mostOpen = 0;
};

// Values are passed as text, so numbers beyond the signed 64-bit range and a negative one reach
// the window unchanged.
MibCounters counters(std::initializer_list<std::pair<const char*, const char*>> values)
{
    MibCounters c;
    for (const auto& [name, value] : values)
        c.insert(QLatin1String(name), QLatin1String(value));
    return c;
}

} // namespace

class TestFrmStats : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    // A member, so it outlives each window that reads from it.
    LinuxProtocolStatistics real;
    QPointer<FrmStats> w;

    // n runs from 1 to 5, matching the numbers in the object names.
    QTreeView* list(int n) const { return child<QTreeView>(w, QStringLiteral("ListView%1").arg(n)); }
    QString parameter(int n, int row) const { return list(n)->model()->index(row, 0).data().toString(); }
    QString value(int n, int row) const { return list(n)->model()->index(row, 1).data().toString(); }

    void open()
    {
        w = f->open<FrmStats>(Tool::FrmStats);
        w->show();
    }

private Q_SLOTS:
    void init() { f = std::make_unique<WindowFixture>(); }
    void cleanup() { f.reset(); }

    void rows()
    {
        open();
        QCOMPARE(w->windowTitle(), u"Stats"_qs);
        // Rows of lists 1 to 5; the lists count from 1, hence n - 1 as the index.
        const int counts[] = {15, 23, 5, 13, 13};
        for (int n = 1; n <= 5; ++n) {
            QCOMPARE(list(n)->model()->rowCount(), counts[n - 1]);
            QCOMPARE(list(n)->model()->headerData(0, Qt::Horizontal).toString(), u"Parameter"_qs);
            QCOMPARE(list(n)->model()->headerData(1, Qt::Horizontal).toString(), u"Value"_qs);
        }
        // These samples also pin the row numbers other tests depend on, such as row 14 of list 1
        // for the cumulative connections and row 8 of list 4 for echo replies.
        QCOMPARE(parameter(1, 7), u"Establised connections reset"_qs);
        QCOMPARE(parameter(1, 14), u"Cumulative connections"_qs);
        QCOMPARE(parameter(2, 13), u"datagrams for which all frags didn't arrive"_qs);
        QCOMPARE(parameter(2, 22), u"number of routes in routing table"_qs);
        QCOMPARE(parameter(3, 4), u"number of entries in UDP listener table"_qs);
        QCOMPARE(parameter(4, 8), u"echo replies"_qs);
        QCOMPARE(parameter(5, 12), u"address mask replies"_qs);
    }

    // The kernel's counters in full, past 2^31 and 2^32; a counter the kernel
    // does not keep reads 0.
    void countersInFull()
    {
        f->fakes.protocolStatistics.tcpCounters =
            counters({{"MaxConn", "-1"}, {"InSegs", "2147483648"}, {"OutSegs", "18446744073709551615"}});
        f->fakes.protocolStatistics.ipCounters = counters({{"InReceives", "4294967296"}, {"Routes", "3"}});
        f->fakes.protocolStatistics.icmpCounters = counters({{"InEchos", "3000000000"}, {"OutEchos", "7"}});
        open();
        // The sign must survive as well: -1 is not to turn up as a huge unsigned number.
        QCOMPARE(value(1, 3), u"-1"_qs);
        QCOMPARE(value(1, 9), u"2147483648"_qs);
        // 2^64 - 1, the largest value an unsigned 64-bit counter can hold.
        QCOMPARE(value(1, 10), u"18446744073709551615"_qs);
        QCOMPARE(value(2, 2), u"4294967296"_qs);
        // The fake was given no counter for this row.
        QCOMPARE(value(2, 10), u"0"_qs);
        QCOMPARE(value(2, 22), u"3"_qs);
        QCOMPARE(value(4, 7), u"3000000000"_qs);
        QCOMPARE(value(5, 7), u"7"_qs);
    }

    void pingRaisesEchoCounters()
    {
        requireEnvironment(Need::PrivateNetwork);
        // Admits every group to ping sockets; without it pingLoopback() could fail to open one.
        QVERIFY(writeNetworkSetting(u"/proc/sys/net/ipv4/ping_group_range"_qs, "0 2147483647"));
        f->platform.protocolStatistics = &real;
        open();
        // In order: requests received, replies received, requests sent, replies sent. They have to
        // be read before the ping, as the checks below expect exactly one more of each.
        const qulonglong before[] = {value(4, 7).toULongLong(), value(4, 8).toULongLong(), value(5, 7).toULongLong(),
                                     value(5, 8).toULongLong()};
        QVERIFY(pingLoopback());
        // The request goes out and comes in on lo; so does the reply.
        QTRY_COMPARE(value(5, 7).toULongLong(), before[2] + 1);
        QTRY_COMPARE(value(4, 7).toULongLong(), before[0] + 1);
        QTRY_COMPARE(value(5, 8).toULongLong(), before[3] + 1);
        QTRY_COMPARE(value(4, 8).toULongLong(), before[1] + 1);
    }

    // In a quiet namespace nothing changes, so after the first ticks no list
    // writes a value again.
    void unchangedCountersAreNotRewritten()
    {
        requireEnvironment(Need::PrivateNetwork);
        f->platform.protocolStatistics = &real;
        open();
        // Lets the window settle first, so that writes made while it fills its lists are not
        // recorded by the spies.
        QTest::qWait(400);
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (int n = 1; n <= 5; ++n)
            spies.push_back(std::make_unique<QSignalSpy>(list(n)->model(), &QAbstractItemModel::dataChanged));
        QTest::qWait(800);
        for (int n = 1; n <= 5; ++n)
            QVERIFY2(spies[n - 1]->isEmpty(), qPrintable(QStringLiteral("list %1 was rewritten").arg(n)));
    }

    // The kernel's tally of TCP sockets, which the list shows, is the
    // number of rows of the connection table.
    void cumulativeConnectionsIsTheTableSize()
    {
        requireEnvironment(Need::PrivateNetwork);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, server.serverPort());
        QVERIFY(client.waitForConnected(2000));
        // The server's end has to be in place too, as it is one of the rows counted below.
        QTRY_VERIFY(server.hasPendingConnections());
        f->platform.protocolStatistics = &real;
        open();
        const std::optional<QList<TcpTableRow>> table = LinuxTcpTable().tcpTable();
        QVERIFY(table);
        // The listener and both ends of the connection. The sockets are locals that live to the
        // end of the test, so the number stays the same while the list catches up.
        QVERIFY(table->size() >= 3);
        QTRY_COMPARE(value(1, 14), QString::number(table->size()));
    }

    // A VPN's tun link has no hardware address; it counts as an interface
    // as its address counts as one, and every link of `ip link` counts.
    void tunLinkIsCountedWithItsAddress()
    {
        requireEnvironment(Need::PrivateNetwork);
        // The helper returns an empty string on success. Otherwise the text says what went wrong
        // and the test is skipped, not failed.
        if (const QString failure = addTunLink(u"t0"_qs, u"10.77.0.1/30"_qs); !failure.isEmpty())
            QSKIP(qPrintable(u"needs a tun link (root, /dev/net/tun): "_qs + failure));
        f->platform.protocolStatistics = &real;
        open();
        // The row is looked up by its name; -1 means it was not found, and the check after the
        // loop stops the test before it is used as a row.
        int interfaces = -1;
        for (int row = 0; row < list(2)->model()->rowCount(); ++row) {
            if (parameter(2, row) == u"number of interfaces on computer"_qs)
                interfaces = row;
        }
        QVERIFY(interfaces >= 0);
        QCOMPARE(parameter(2, interfaces + 1), u"number of IP address on computer"_qs);
        QTRY_COMPARE(value(2, interfaces), QString::number(ipLinkCount()));
        // 127.0.0.1 and the tun link's.
        QCOMPARE(value(2, interfaces + 1), u"2"_qs);
    }

    void changedCounterRewritesItsRowOnly()
    {
        f->fakes.protocolStatistics.udpCounters = counters({{"InDatagrams", "5"}, {"Sockets", "2"}});
        open();
        // The first values have to be in place before the spy is attached.
        QTest::qWait(400);
        QSignalSpy changes(list(3)->model(), &QAbstractItemModel::dataChanged);
        f->fakes.protocolStatistics.udpCounters = counters({{"InDatagrams", "6"}, {"Sockets", "2"}});
        QTRY_COMPARE(value(3, 0), u"6"_qs);
        // Leaves time for further ticks, so that a repeated write of the same 6 would show up as a
        // second change.
        QTest::qWait(300);
        QCOMPARE(changes.size(), 1);
        // The first argument of dataChanged is the top left index of the changed range: row 0
        // holds the datagrams received.
        QCOMPARE(changes[0][0].value<QModelIndex>().row(), 0);
    }

    // A tick that fails shows its error; while that dialog is open the same
    // timer shows no second one.
    void failingTickShowsOneDialog()
    {
        FakePlatform fakes;
        Platform platform = fakes.platform();
        SlowDialogs dialogs;
        FakeMainWindow mainWindow;
        {
            // The inner scope destroys the registry before the dialogs, main window and platform
            // it was given, which are declared outside.
            ToolRegistry tools(platform, dialogs, &mainWindow);
            tools.registerTool<FrmStats>(Tool::FrmStats);
            QPointer<FrmStats> stats = tools.OpenToolWindow<FrmStats>(Tool::FrmStats);
            // Set only after the window has opened, so the failure comes from a tick. Only the UDP
            // group throws; the other lists go on updating.
            fakes.protocolStatistics.before = [](const QString& group) {
                if (group == u"udp"_qs)
                    throw RuntimeError(RuntimeError::Overflow);
            };
            QTRY_COMPARE(dialogs.texts.size(), 1);
            // Three more ticks of the failing timer fall inside the open dialog.
            QTest::qWait(650);
            QCOMPARE(dialogs.mostOpen, 1);
            // The message names the routine that failed, which ties it to the UDP list and not to
            // another timer.
            QVERIFY(dialogs.texts[0].contains(u"UpdateStats3"_qs));
            // Taken away while the dialog is still up, so the next tick succeeds and opens no new
            // one. The wait that follows lets the nested loop end before the window is destroyed.
            fakes.protocolStatistics.before = nullptr;
            QTRY_COMPARE(dialogs.open, 0);
        }
    }

    void layoutAndAccessibility()
    {
        open();
        // Both helpers return the problem as text, and an empty string when there is none.
        const QString fault = WindowChecks::fitsAtMinimumSize(w);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const QString clash = WindowChecks::accessibleNamesUnique(w);
        QVERIFY2(clash.isEmpty(), qPrintable(clash));
    }
};

HALVIX_PRIVATE_NETWORK_MAIN(TestFrmStats)

#include "tst_frmstats.moc"
