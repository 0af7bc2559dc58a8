#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <utility>

// Moves this process into a network namespace of its own, with only the
// loopback interface, and brings lo up: the tests then connect to ports they
// did not open without touching any service of the machine. Run it first in
// main(), while the process has one thread. Needs root, or unprivileged
// user namespaces. Returns why it failed, or an empty text.
QString enterPrivateNetwork();

// Why enterPrivateNetwork() failed, or an empty text.
const QString& privateNetworkFailure();

// Writes a value into a /proc file (such as a setting under /proc/sys/net of
// the private namespace); false when it cannot be written.
bool writeNetworkSetting(const QString& path, const QByteArray& value);

// Makes the private namespace drop every outgoing TCP segment to the port,
// so that a connect there never gets an answer. Returns why it failed, or an
// empty text.
QString dropOutgoingTcp(quint16 port);

// Gives this process a mount namespace of its own in which /etc/hosts holds
// the contents, so that the system's resolver answers the test's names from
// it and no other process sees them. Call it after enterPrivateNetwork(),
// while the process has one thread. Returns why it failed, or an empty text.
QString usePrivateHostsFile(const QByteArray& contents);

// The same for any system files, each path given its contents ("/etc/hosts",
// "/etc/resolv.conf"); the processes the test starts see them too.
QString usePrivateSystemFiles(const QList<std::pair<QString, QByteArray>>& files);

// The main() of a window test that runs in a private network: the process
// enters it before Qt starts a thread.
#define HALVIX_PRIVATE_NETWORK_MAIN(TestObject)                                                                   \
    int main(int argc, char* argv[])                                                                             \
    {                                                                                                            \
        enterPrivateNetwork();                                                                                   \
        QApplication app(argc, argv);                                                                            \
        QStandardPaths::setTestModeEnabled(true);                                                                \
        TestObject test;                                                                                         \
        return QTest::qExec(&test, argc, argv);                                                                  \
    }

// Adds a tun link (as a VPN client does: no hardware address) with an IPv4
// address given with its prefix ("10.77.0.1/30"). Needs root in the private
// namespace and /dev/net/tun. Returns why it failed, or an empty text.
QString addTunLink(const QString& name, const QString& address);

// The number of links `ip link` lists; -1 when it cannot be run.
int ipLinkCount();
