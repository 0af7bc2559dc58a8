#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTest>

#include <unistd.h>

// What a lab test needs to know about the lab that lab-up.sh builds.
namespace Lab {

inline const QString Router1 = QStringLiteral("10.200.1.1");
inline const QString Router2 = QStringLiteral("10.200.2.2");
inline const QString Target = QStringLiteral("10.200.3.2");
// Router 2 answers everything for it with ICMP host-unreachable.
inline const QString Rejected = QStringLiteral("10.200.4.2");
// Router 1 discards everything for it without an answer.
inline const QString Silent = QStringLiteral("10.200.9.9");

// The same hosts over IPv6: 10.200.n.x is fd00:200:n::x.
namespace Ipv6 {
inline const QString Router1 = QStringLiteral("fd00:200:1::1");
inline const QString Router2 = QStringLiteral("fd00:200:2::2");
inline const QString Target = QStringLiteral("fd00:200:3::2");
// Router 2 answers everything for it with ICMPv6 address unreachable.
inline const QString Rejected = QStringLiteral("fd00:200:4::2");
// Router 1 discards everything for it without an answer.
inline const QString Silent = QStringLiteral("fd00:200:9::9");
// Router 1 has no route there and answers ICMPv6 no route.
inline const QString NoRoute = QStringLiteral("fd00:200:8::1");
// Router 1's link-local address on the client's link.
inline const QString Router1LinkLocal = QStringLiteral("fe80::1%c-r1");
} // namespace Ipv6

// Empty when this process runs in the lab's client namespace, else why not.
inline QString unavailableReason()
{
    if (!qEnvironmentVariableIsEmpty("HALVIX_LAB"))
        return QString();
    if (::geteuid() != 0)
        return QStringLiteral("the network lab needs root (run the tests as root)");
    return QStringLiteral("the network lab is not up (run through ctest, or tests/lab/lab-up.sh and lab-exec.sh)");
}

// Runs a lab script (lab-switch.sh ...) and tells whether it worked.
inline bool runScript(const QString& script, const QStringList& arguments)
{
    QProcess process;
    process.start(qEnvironmentVariable("HALVIX_LAB_DIR") + QLatin1Char('/') + script, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Sets which groups may open ping sockets in this namespace ("1 0": none,
// so the echo falls back to a raw socket).
inline bool setPingGroupRange(const QString& range)
{
    QFile file(QStringLiteral("/proc/sys/net/ipv4/ping_group_range"));
    return file.open(QIODevice::WriteOnly) && file.write(range.toLatin1()) > 0;
}

} // namespace Lab
