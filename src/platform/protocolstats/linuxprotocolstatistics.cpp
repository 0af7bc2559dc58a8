#include "platform/protocolstats/linuxprotocolstatistics.h"

#include "platform/protocolstats/procnetstats.h"

#include <QFile>

#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

std::optional<QByteArray> readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<MibCounters> readSnmpGroup(const QByteArray& group)
{
    const std::optional<QByteArray> text = readSmallFile(QStringLiteral("/proc/net/snmp"));
    if (!text)
        return std::nullopt;
    return snmpGroup(*text, group);
}

} // namespace

// The table counts come from the kernel's own tallies (sockstat) rather than
// from walking /proc/net/tcp: with tens of thousands of sockets that walk
// costs milliseconds on every 250 ms tick, the tally a few microseconds.

std::optional<MibCounters> LinuxProtocolStatistics::tcp() const
{
    std::optional<MibCounters> counters = readSnmpGroup("Tcp");
    if (!counters)
        return std::nullopt;
    const std::optional<QByteArray> sockstat = readSmallFile(QStringLiteral("/proc/net/sockstat"));
    const qint64 entries = sockstat ? sockstatSockets(*sockstat, "TCP") : -1;
    if (entries >= 0)
        counters->insert(QStringLiteral("Entries"), QString::number(entries));
    return counters;
}

std::optional<MibCounters> LinuxProtocolStatistics::ip() const
{
    std::optional<MibCounters> counters = readSnmpGroup("Ip");
    if (!counters)
        return std::nullopt;
    // The links are counted from the kernel's link dump, as the TCP/IP
    // configuration lists them: getifaddrs gives a link without a hardware
    // address (tun, WireGuard) no entry of its own.
    const InterfaceTable::Reading links = mLinks.readLinks();
    if (links.status == InterfaceTable::Status::Ok)
        counters->insert(QStringLiteral("Interfaces"), QString::number(links.rows.size()));
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
        qint64 addresses = 0;
        for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
            if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET)
                ++addresses;
        }
        freeifaddrs(list);
        counters->insert(QStringLiteral("Addresses"), QString::number(addresses));
    }
    if (const std::optional<QByteArray> routes = readSmallFile(QStringLiteral("/proc/net/route")))
        counters->insert(QStringLiteral("Routes"), QString::number(procNetRouteCount(*routes)));
    return counters;
}

std::optional<MibCounters> LinuxProtocolStatistics::udp() const
{
    std::optional<MibCounters> counters = readSnmpGroup("Udp");
    if (!counters)
        return std::nullopt;
    const std::optional<QByteArray> sockstat = readSmallFile(QStringLiteral("/proc/net/sockstat"));
    const qint64 sockets = sockstat ? sockstatSockets(*sockstat, "UDP") : -1;
    if (sockets >= 0)
        counters->insert(QStringLiteral("Sockets"), QString::number(sockets));
    return counters;
}

std::optional<MibCounters> LinuxProtocolStatistics::icmp() const
{
    return readSnmpGroup("Icmp");
}
