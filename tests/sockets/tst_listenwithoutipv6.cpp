/*
 * Checks that the listening window still takes IPv4 callers when IPv6 is missing, in two ways:
 * addresses switched off by network settings, or IPv6 sockets refused by the kernel. Each row
 * starts with a new window, takes IPv6 away, then drives the same window through a TCP connection
 * and a UDP datagram. The window and the callers share one process, so the checks on the log keep
 * the event loop running until the listener has reacted.
 */
#include "engine/tcp/eventsocket.h"
#include "sockets/frmportlisten.h"
#include "support/environment.h"
#include "support/privatenetwork.h"
#include "support/windowfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>
#include <cerrno>
#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <memory>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Makes every IPv6 socket of this process fail as on a kernel without IPv6
// (booted with ipv6.disable=1): socket(AF_INET6, ...) returns EAFNOSUPPORT.
// For the rest of the process's life. Returns why it failed, or an empty
// text.
QString refuseIpv6Sockets()
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // System call arguments are 64 bits wide but a filter loads 32 at a time, so the offset has to
    // pick the half holding the domain: the first on little endian, the second, 4 bytes on, on big
    // endian.
    constexpr std::size_t domainOffset = offsetof(seccomp_data, args[0]);
#else
    constexpr std::size_t domainOffset = offsetof(seccomp_data, args[0]) + 4;
#endif
    // Jump counts are relative to the next instruction. A call other than socket skips 3 and lands
    // on ALLOW; another domain such as AF_INET skips 1 and lands there too. Adding an instruction
    // means recounting both.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, domainOffset),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_INET6, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EAFNOSUPPORT & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    // Without this flag the kernel refuses a filter from an unprivileged process. TSYNC puts the
    // filter on threads that are already running as well.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0
        || syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) != 0)
        return QStringLiteral("no seccomp filter here: ") + QString::fromLocal8Bit(strerror(errno));
    return QString();
}

} // namespace

// The listener where the machine has no IPv6: it listens on IPv4 alone and
// logs IPv4 callers as before.
class TestListenWithoutIpv6 : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    FrmPortListen* w = nullptr;

    QPushButton* button(const char* name) const { return child<QPushButton>(w, QLatin1String(name)); }
    // Splitting an empty text still gives one empty line, so a count of 2 means exactly one line
    // break in the log.
    QStringList logLines() const
    {
        return child<QPlainTextEdit>(w, QStringLiteral("txtStatus"))->toPlainText().split(QLatin1Char('\n'));
    }

    // Needs a window that is not listening: the buttons' states afterwards are the sign that
    // listening began.
    void listenOn(const char* protocol)
    {
        QTest::mouseClick(child<QRadioButton>(w, QLatin1String(protocol)), Qt::LeftButton);
        QTest::mouseClick(button("cmdConnect"), Qt::LeftButton);
        QVERIFY(!button("cmdConnect")->isEnabled());
        QVERIFY(button("cmdDisconnect")->isEnabled());
    }

private Q_SLOTS:
    void init()
    {
        requireEnvironment(Need::PrivateNetwork);
        f = std::make_unique<WindowFixture>();
        w = f->open<FrmPortListen>(Tool::FrmPortListen);
    }
    void cleanup() { f.reset(); }

    // The rows run in order: the seccomp filter stays for the rest of the
    // process.
    void ipv4CallersAreLogged_data()
    {
        QTest::addColumn<QString>("how");
        // This row must come first: once the filter is in place, the bind below would fail
        // whatever the settings did.
        QTest::newRow("IPv6 turned off in the namespace") << "sysctl";
        QTest::newRow("no IPv6 sockets at all") << "seccomp";
    }
    void ipv4CallersAreLogged()
    {
        QFETCH(QString, how);
        if (how == QLatin1String("sysctl")) {
            // "all" covers the present interfaces, "default" those created later, and "lo" is the
            // one the test uses.
            for (const char* setting : {"all", "default", "lo"}) {
                QVERIFY(writeNetworkSetting(QStringLiteral("/proc/sys/net/ipv6/conf/%1/disable_ipv6").arg(QLatin1String(setting)),
                                            "1"));
            }
            // Proves that the settings took effect, since ::1 can no longer be bound.
            QVERIFY(!QTcpSocket().bind(QHostAddress::LocalHostIPv6));
        } else {
            const QString reason = refuseIpv6Sockets();
            if (!reason.isEmpty())
                QSKIP(qPrintable(reason));
            QCOMPARE(::socket(AF_INET6, SOCK_STREAM, 0), -1);
            QCOMPARE(errno, EAFNOSUPPORT);
        }
        auto* ws1 = child<EventSocket>(w, QStringLiteral("ws1"));

        listenOn("optTCP");
        QTcpSocket client;
        // Nothing here enters a port, so 1979 is the one the window starts with.
        client.connectToHost(QHostAddress::LocalHost, 1979);
        QVERIFY(client.waitForConnected(5000));
        // Read before the listener turns the caller away.
        const quint16 clientPort = client.localPort();
        QTRY_COMPARE(logLines().size(), 2);
        QVERIFY(logLines().at(1).startsWith(QLatin1String("Connection - ")));
        QCOMPARE(ws1->RemoteHost(), QStringLiteral("127.0.0.1"));
        QCOMPARE(ws1->RemotePort(), int(clientPort));
        QTest::mouseClick(button("cmdDisconnect"), Qt::LeftButton);

        listenOn("optUDP");
        QUdpSocket sender;
        // Binding first gives the sender a port that can be compared with the logged one.
        QVERIFY(sender.bind(QHostAddress::LocalHost));
        QCOMPARE(sender.writeDatagram("over IPv4", QHostAddress::LocalHost, 1979), qint64(9));
        // Two lines again, not more: listening anew is expected to start the log afresh.
        QTRY_COMPARE(logLines().size(), 2);
        QVERIFY(logLines().at(1).startsWith(QLatin1String(" - over IPv4 - ")));
        QCOMPARE(ws1->RemoteHost(), QStringLiteral("127.0.0.1"));
        QCOMPARE(ws1->RemotePort(), int(sender.localPort()));
    }
};

HALVIX_PRIVATE_NETWORK_MAIN(TestListenWithoutIpv6)

#include "tst_listenwithoutipv6.moc"
