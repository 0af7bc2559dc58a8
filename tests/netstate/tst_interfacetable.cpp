// The real interface table of this machine, and of a private pair of
// network namespaces joined by a veth link, through which the test sends
// 1 MB over TCP.

#include "netstate/ciphelper.h"

#include "platform/interfaces/linuxinterfacetable.h"
#include "support/environment.h"
#include "support/scripteddialogs.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

namespace {

// Runs `ip` with the arguments; the reason when it fails.
QString ip(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("ip"), arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("ip %1: %2").arg(arguments.join(QLatin1Char(' ')),
                                              QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
    return {};
}

// Runs the function with this thread inside a network namespace; what it
// opens (sockets) stays in that namespace afterwards.
bool insideNamespace(const QString& name, const std::function<void()>& work)
{
    const int home = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    const int target = ::open(qPrintable(QStringLiteral("/run/netns/") + name), O_RDONLY | O_CLOEXEC);
    bool entered = home >= 0 && target >= 0 && ::setns(target, CLONE_NEWNET) == 0;
    if (entered) {
        work();
        entered = ::setns(home, CLONE_NEWNET) == 0;
    }
    for (int fd : {home, target}) {
        if (fd >= 0)
            ::close(fd);
    }
    return entered;
}

const InterfaceRow* rowNamed(const QList<InterfaceRow>& rows, const QString& name)
{
    for (const InterfaceRow& row : rows) {
        if (row.name == name)
            return &row;
    }
    return nullptr;
}

// Moves the bytes from one connected socket to the other, both
// non-blocking, with a bound on time.
bool pump(int from, int to, qsizetype total)
{
    const QByteArray chunk(64 * 1024, 'x');
    char sink[64 * 1024];
    qsizetype sent = 0, received = 0;
    QElapsedTimer clock;
    clock.start();
    while (received < total && clock.elapsed() < 10000) {
        pollfd fds[2] = {{from, short(sent < total ? POLLOUT : 0), 0}, {to, POLLIN, 0}};
        if (::poll(fds, 2, 1000) < 0)
            return false;
        if (sent < total && (fds[0].revents & POLLOUT)) {
            const ssize_t n = ::send(from, chunk.constData(), size_t(std::min(chunk.size(), total - sent)), 0);
            if (n > 0)
                sent += n;
        }
        if (fds[1].revents & POLLIN) {
            const ssize_t n = ::recv(to, sink, sizeof sink, 0);
            if (n <= 0)
                return false;
            received += n;
        }
    }
    return received == total;
}

} // namespace

class TestInterfaceTable : public QObject
{
    Q_OBJECT

    QString mClient;
    QString mServer;

    QString setUpNamespaces()
    {
        const QString tag = QStringLiteral("hvxiftab%1").arg(QCoreApplication::applicationPid());
        mClient = tag + QStringLiteral("c");
        mServer = tag + QStringLiteral("s");
        const QList<QStringList> steps = {
            {"netns", "add", mClient},
            {"netns", "add", mServer},
            {"-n", mClient, "link", "set", "lo", "up"},
            {"-n", mClient, "link", "add", "veth0", "type", "veth", "peer", "name", "veth1", "netns", mServer},
            {"-n", mClient, "addr", "add", "10.200.114.1/24", "dev", "veth0"},
            {"-n", mServer, "addr", "add", "10.200.114.2/24", "dev", "veth1"},
            {"-n", mClient, "link", "set", "veth0", "up"},
            {"-n", mServer, "link", "set", "veth1", "up"},
        };
        for (const QStringList& step : steps) {
            if (QString why = ip(step); !why.isEmpty())
                return why;
        }
        return {};
    }

private Q_SLOTS:
    void cleanup()
    {
        // Only the namespaces this run made; the veth pair goes with them.
        for (const QString& name : {mClient, mServer}) {
            if (!name.isEmpty())
                ip({QStringLiteral("netns"), QStringLiteral("del"), name});
        }
        mClient.clear();
        mServer.clear();
    }

    void thisMachineListsLoopbackFirst()
    {
        LinuxInterfaceTable table;
        const InterfaceTable::Reading reading = table.read();
        QCOMPARE(reading.status, InterfaceTable::Status::Ok);
        QVERIFY(!reading.rows.isEmpty());
        QCOMPARE(reading.rows.first().name, QStringLiteral("lo"));
        QCOMPARE(reading.rows.first().type, 24);
        QCOMPARE(reading.rows.first().index, 1);
        for (int i = 1; i < reading.rows.size(); ++i)
            QVERIFY(reading.rows[i].index > reading.rows[i - 1].index);
    }

    void linkChangesReachTheNextRead()
    {
        requireEnvironment(Need::Root);
        if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty())
            QSKIP("needs the ip program (iproute2)");
        if (QString why = setUpNamespaces(); !why.isEmpty())
            QSKIP(qPrintable(why));

        // The links are kept between reads; the kernel's announcements
        // make the next read see a new link, a new MTU, a removed link.
        LinuxInterfaceTable table;
        QList<InterfaceRow> rows;
        QVERIFY(insideNamespace(mClient, [&] { rows = table.read().rows; }));
        QCOMPARE(rows.size(), 2);
        // The driver's speed: none for lo, 10 Gb/s for veth.
        QCOMPARE(rows[0].speed, 0u);
        QCOMPARE(rows[1].speed, 10'000'000'000ULL);
        QCOMPARE(rows[1].description, QStringLiteral("veth0 (veth)"));
        auto names = [&] {
            QStringList list;
            for (const InterfaceRow& row : table.read().rows)
                list << QStringLiteral("%1/%2").arg(row.name).arg(row.mtu);
            return list;
        };
        QCOMPARE(names(), (QStringList{"lo/65536", "veth0/1500"}));
        QCOMPARE(ip({"-n", mClient, "link", "add", "vx0", "type", "veth", "peer", "name", "vx1"}), QString());
        QCOMPARE(names(), (QStringList{"lo/65536", "veth0/1500", "vx1/1500", "vx0/1500"}));
        QCOMPARE(ip({"-n", mClient, "link", "set", "veth0", "mtu", "1400"}), QString());
        QCOMPARE(names(), (QStringList{"lo/65536", "veth0/1400", "vx1/1500", "vx0/1500"}));
        QCOMPARE(ip({"-n", mClient, "link", "del", "vx0"}), QString());
        QCOMPARE(names(), (QStringList{"lo/65536", "veth0/1400"}));
    }

    void megabyteOverVethCountsWithoutLoopback()
    {
        requireEnvironment(Need::Root);
        if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty())
            QSKIP("needs the ip program (iproute2)");
        if (QString why = setUpNamespaces(); !why.isEmpty())
            QSKIP(qPrintable(why));

        LinuxInterfaceTable table;
        ScriptedDialogs dialogs;
        NotSupportedNotice notice;
        CIpHelper helper(table, dialogs, notice);
        int client = -1, listener = -1, loClient = -1, loListener = -1;
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(41414);
        inet_pton(AF_INET, "10.200.114.2", &server.sin_addr);
        sockaddr_in loopback = server;
        inet_pton(AF_INET, "127.0.0.1", &loopback.sin_addr);
        auto listenOn = [](const sockaddr_in& address) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
            ::listen(fd, 1);
            return fd;
        };
        QVERIFY(insideNamespace(mServer, [&] { listener = listenOn(server); }));
        QVERIFY(insideNamespace(mClient, [&] {
            // The table's socket is opened on its first read, here.
            helper.Interfaces();
            client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            loListener = listenOn(loopback);
            loClient = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        }));
        const quint64 receivedBefore = helper.BytesReceived();
        const quint64 sentBefore = helper.BytesSent();
        const InterfaceTable::Reading before = table.read();
        QVERIFY(rowNamed(before.rows, QStringLiteral("veth0")));
        QVERIFY(!rowNamed(before.rows, QStringLiteral("eth0"))); // the namespace's table, not the machine's

        QCOMPARE(::connect(client, reinterpret_cast<const sockaddr*>(&server), sizeof server), 0);
        const int accepted = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        QCOMPARE(::connect(loClient, reinterpret_cast<const sockaddr*>(&loopback), sizeof loopback), 0);
        const int loAccepted = ::accept4(loListener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        QVERIFY(accepted >= 0 && loAccepted >= 0);
        ::fcntl(client, F_SETFL, O_NONBLOCK);
        ::fcntl(loClient, F_SETFL, O_NONBLOCK);
        const qsizetype megabyte = 1024 * 1024;
        const bool moved = pump(client, accepted, megabyte) && pump(loClient, loAccepted, 2 * megabyte);
        for (int fd : {client, listener, accepted, loClient, loListener, loAccepted})
            ::close(fd);
        QVERIFY(moved);

        const CInterfaces& after = helper.Interfaces();
        QCOMPARE(after.Item(1).row.name, QStringLiteral("lo"));
        QCOMPARE(after.Item(1).row.type, 24);
        const InterfaceRow* vethBefore = rowNamed(before.rows, QStringLiteral("veth0"));
        const InterfaceRow* loBefore = rowNamed(before.rows, QStringLiteral("lo"));
        const CInterface& veth = after.Item(2);
        QCOMPARE(veth.row.name, QStringLiteral("veth0"));
        QCOMPARE(veth.row.type, 6);
        QVERIFY(veth.row.octetsSent - vethBefore->octetsSent >= quint64(megabyte));
        QVERIFY(after.Item(1).row.octetsSent - loBefore->octetsSent >= quint64(2 * megabyte));
        // The totals are veth0's alone: lo moved twice as much, and is not in them.
        QCOMPARE(helper.BytesSent(), veth.row.octetsSent);
        QCOMPARE(helper.BytesReceived(), veth.row.octetsReceived);
        QVERIFY(helper.BytesSent() - sentBefore >= quint64(megabyte));
        QVERIFY(helper.BytesSent() - sentBefore < quint64(2 * megabyte));
        QVERIFY(helper.BytesReceived() >= receivedBefore);
    }
};

QTEST_GUILESS_MAIN(TestInterfaceTable)
#include "tst_interfacetable.moc"
