/*
 * Moves the test process into namespaces of its own and then changes the network and the system
 * files there. enterPrivateNetwork() goes first and keeps its result for privateNetworkFailure();
 * the nft and ip helpers act on whatever network namespace the process is in at the time. The
 * functions that return a text give an empty one for success and otherwise the reason.
 */
#include "support/privatenetwork.h"

#include <QFile>
#include <QProcess>
#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <sched.h>
#include <cstdlib>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString failure = QStringLiteral("enterPrivateNetwork() was not called");

QString systemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Must run while the process has a single thread: the kernel refuses a new user namespace to a
// threaded process, and a network namespace is entered by the calling thread alone, with threads
// started later inheriting it.
QString enter()
{
    if (unshare(CLONE_NEWNET) != 0) {
        // Without root: a user namespace in which we are root, if allowed.
        const uid_t uid = geteuid();
        // Both ids are read before the unshare, because the maps need the outer ids and inside the
        // new namespace an unmapped id reads as the overflow id.
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            return systemError("unshare of the network namespace (needs root or user namespaces)");
        // Without root the kernel rejects a gid_map until setgroups is denied, so this write
        // precedes the maps.
        writeNetworkSetting(QStringLiteral("/proc/self/setgroups"), "deny");
        // A map line holds the inside id, the outside id and a count: for user 1000 it is "0 1000
        // 1", which makes that user root in here.
        if (!writeNetworkSetting(QStringLiteral("/proc/self/uid_map"), QByteArray("0 ") + QByteArray::number(uid) + " 1")
            || !writeNetworkSetting(QStringLiteral("/proc/self/gid_map"), QByteArray("0 ") + QByteArray::number(gid) + " 1"))
            return QStringLiteral("cannot map the user into the new user namespace");
    }
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return systemError("socket");
    ifreq request {};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    // The text is built before close(), which could change errno.
    const QString error = up ? QString() : systemError("bringing lo up");
    close(fd);
    return error;
}

} // namespace

QString enterPrivateNetwork()
{
    failure = enter();
    return failure;
}

const QString& privateNetworkFailure()
{
    return failure;
}

bool writeNetworkSetting(const QString& path, const QByteArray& value)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(value) == value.size();
}

QString usePrivateHostsFile(const QByteArray& contents)
{
    return usePrivateSystemFiles({{QStringLiteral("/etc/hosts"), contents}});
}

// Each target must already exist, since a bind mount covers a file and does not create one. The
// first failure ends the loop and leaves the files before it mounted.
QString usePrivateSystemFiles(const QList<std::pair<QString, QByteArray>>& files)
{
    if (unshare(CLONE_NEWNS) != 0)
        return systemError("unshare of the mount namespace");
    // Mounts made here must not reach the namespace the test came from.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return systemError("making the mounts private");
    for (const auto& [target, contents] : files) {
        char path[] = "/tmp/halvix-file-XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0)
            return systemError("mkstemp");
        const bool written = write(fd, contents.constData(), std::size_t(contents.size())) == contents.size();
        // mkstemp() creates the file with mode 0600; programs running as another user must be able
        // to read it too.
        fchmod(fd, 0644);
        close(fd);
        const bool mounted = written && mount(path, target.toLocal8Bit().constData(), nullptr, MS_BIND, nullptr) == 0;
        // The mount holds the file; its name is no longer needed.
        unlink(path);
        if (!mounted)
            return systemError("bind-mounting a private system file");
    }
    return QString();
}

// The packets vanish without a reset, so a connect to the port waits for its time limit instead of
// being refused. The inet family covers IPv4 and IPv6. The order matters, as the chain needs the
// table and the rule needs the chain; adding an existing table or chain is no error, so further
// ports can follow.
QString dropOutgoingTcp(quint16 port)
{
    const QStringList commands[] = {
        {QStringLiteral("add"), QStringLiteral("table"), QStringLiteral("inet"), QStringLiteral("halvixtest")},
        {QStringLiteral("add"), QStringLiteral("chain"), QStringLiteral("inet"), QStringLiteral("halvixtest"),
         QStringLiteral("out"), QStringLiteral("{ type filter hook output priority 0; }")},
        {QStringLiteral("add"), QStringLiteral("rule"), QStringLiteral("inet"), QStringLiteral("halvixtest"),
         QStringLiteral("out"), QStringLiteral("tcp"), QStringLiteral("dport"), QString::number(port),
         QStringLiteral("drop")},
    };
    for (const QStringList& arguments : commands) {
        if (QProcess::execute(QStringLiteral("nft"), arguments) != 0)
            return QStringLiteral("nft cannot add a drop rule here");
    }
    return QString();
}

// Creates the link and gives it its address, but does not bring it up. If the second command
// fails, the link stays.
QString addTunLink(const QString& name, const QString& address)
{
    const QStringList commands[] = {
        {QStringLiteral("tuntap"), QStringLiteral("add"), name, QStringLiteral("mode"), QStringLiteral("tun")},
        {QStringLiteral("addr"), QStringLiteral("add"), address, QStringLiteral("dev"), name},
    };
    for (const QStringList& arguments : commands) {
        QProcess ip;
        ip.start(QStringLiteral("ip"), arguments);
        if (!ip.waitForFinished(10000) || ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0)
            return QStringLiteral("ip %1: %2").arg(arguments.join(QLatin1Char(' ')),
                                                   QString::fromLocal8Bit(ip.readAllStandardError()).trimmed());
    }
    return QString();
}

// With -o each link takes one line, so two lines give 2. A failure gives -1, which no real count
// can equal.
int ipLinkCount()
{
    QProcess ip;
    ip.start(QStringLiteral("ip"), {QStringLiteral("-o"), QStringLiteral("link"), QStringLiteral("show")});
    if (!ip.waitForFinished(10000) || ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0)
        return -1;
    return int(ip.readAllStandardOutput().trimmed().split('\n').size());
}
