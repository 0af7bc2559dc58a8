/*
 * Supplies the TCP, IP, UDP and ICMP counters of the system by reading the kernel's files anew on
 * each call and parsing their text. Each public method starts from its group in /proc/net/snmp and
 * returns nothing when that cannot be had. tcp(), ip() and udp() then add counts of table entries;
 * a count that cannot be taken is left out, and MibCounters::value() gives "0" for it. Only ip()
 * uses state that lasts between calls, the link table mLinks.
 */
#include "platform/protocolstats/protocolstats.h"

#include <QFile>
#include <QtNumeric>

#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <limits>

namespace {

// Files under /proc report a size of 0, so the text is read to its end and not by size.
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

// One word that fails here makes snmpGroup() refuse the whole group. The digits are not converted,
// so no counter is cut to a narrower type.
bool isInteger(const QByteArray& word)
{
    const qsizetype first = word.startsWith('-') ? 1 : 0;
    if (word.size() <= first)
        return false;
    for (qsizetype i = first; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9')
            return false;
    }
    return true;
}

} // namespace

std::optional<MibCounters> snmpGroup(const QByteArray& text, const QByteArray& group)
{
    const QByteArray prefix = group + ':';
    const QList<QByteArray> lines = text.split('\n');
    // A group is two neighbouring lines with the same prefix, names above values; the bound i + 1
    // keeps the look at the second line inside the list.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].startsWith(prefix) || !lines[i + 1].startsWith(prefix))
            continue;
        const QList<QByteArray> names = lines[i].mid(prefix.size()).simplified().split(' ');
        const QList<QByteArray> values = lines[i + 1].mid(prefix.size()).simplified().split(' ');
        // Names and values are matched by position, so with unequal counts the values after a gap
        // could land under the wrong names.
        if (names.size() != values.size())
            return std::nullopt;
        MibCounters counters;
        for (qsizetype k = 0; k < names.size(); ++k) {
            if (!isInteger(values[k]))
                return std::nullopt;
            counters.insert(QString::fromLatin1(names[k]), QString::fromLatin1(values[k]));
        }
        return counters;
    }
    return std::nullopt;
}

qint64 sockstatSockets(const QByteArray& text, const QByteArray& protocol)
{
    const QByteArray prefix = protocol + ':';
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith(prefix))
            continue;
        const QList<QByteArray> words = line.mid(prefix.size()).simplified().split(' ');
        qint64 total = 0;
        bool any = false;
        // The words are pairs of name and value: "inuse 3 orphan 0 tw 2 alloc 5 mem 1" takes 3 at
        // k = 0 and 2 at k = 4, which gives 5.
        for (qsizetype k = 0; k + 1 < words.size(); k += 2) {
            if (words[k] == "inuse" || words[k] == "tw") {
                // A count past what 64 bits hold stays at the largest one.
                bool ok = false;
                const qint64 count = words[k + 1].toLongLong(&ok);
                if (ok && count > 0 && qAddOverflow(total, count, &total))
                    total = std::numeric_limits<qint64>::max();
                any = true;
            }
        }
        return any ? total : -1;
    }
    return -1;
}

qint64 procNetRouteCount(const QByteArray& text)
{
    qint64 rows = 0;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines[i].trimmed().isEmpty())
            ++rows;
    }
    return rows;
}

// The table counts come from the kernel's own tallies (sockstat) rather than
// from walking /proc/net/tcp: with tens of thousands of sockets that walk
// costs milliseconds on every 250 ms tick, the tally a few microseconds.

std::optional<MibCounters> LinuxProtocolStatistics::tcp() const
{
    std::optional<MibCounters> counters = readSnmpGroup("Tcp");
    if (!counters)
        return std::nullopt;
    const std::optional<QByteArray> sockstat = readSmallFile(QStringLiteral("/proc/net/sockstat"));
    // -1 stands for an unreadable file as well as for a missing line or one without the wanted
    // fields; the group is then returned without "Entries".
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
        // getifaddrs gives an entry per address, so an interface with two IPv4 addresses counts
        // twice. ifa_addr may be null and is tested before its family is read.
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

// No table count is added here: the group is passed on as the kernel gives it.
std::optional<MibCounters> LinuxProtocolStatistics::icmp() const
{
    return readSnmpGroup("Icmp");
}
