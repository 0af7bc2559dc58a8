/*
 * Gathers the host's network settings from the kernel, the resolver configuration and the lease
 * files of DHCP clients. adapters() takes the interfaces from the link dump, joins IPv4 addresses
 * and default gateways to them by name, then has findLease() look for a DHCP lease for each. The
 * parsers for routes and leases work on text passed to them and open no file themselves. Lease
 * times are seconds since the epoch, with 0 for one that is not known.
 */
#include "platform/networkconfig/networkconfig.h"

#include "core/ipv4address.h"
#include "platform/interfaces/interfacetype.h"
#include "platform/networkconfig/nameservers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QtNumeric>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// nullopt means that the file could not be opened; an empty file gives an empty array. Anything
// past limit, 1 MiB by default, is left unread without notice.
std::optional<QByteArray> readFile(const QString& path, qint64 limit = 1 << 20)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(limit);
}

// Empty for a null pointer, which getifaddrs may give as a netmask, and for families other than
// IPv4.
QString addressText(const sockaddr* address)
{
    if (!address || address->sa_family != AF_INET)
        return {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    return Ipv4Address::fromNetworkOrder(in->sin_addr.s_addr).toString();
}

// The lease a DHCP client left for the interface, from the places the
// clients Debian ships write them.
std::optional<DhcpLease> findLease(const QString& name, int index)
{
    // The first file that yields a lease ends the search; one that opens but holds no usable lease
    // does not. networkd names its files by interface index, so this lookup needs no name.
    const QString networkd = QStringLiteral("/run/systemd/netif/leases/%1").arg(index);
    if (const auto text = readFile(networkd)) {
        const qint64 modified = QFileInfo(networkd).lastModified().toSecsSinceEpoch();
        if (auto lease = networkdLease(*text, modified))
            return lease;
    }
    const QDir manager(QStringLiteral("/var/lib/NetworkManager"));
    // QDir::Time puts the newest file first, so with several connections on one interface the
    // latest lease is tried first.
    const QStringList internal = manager.entryList({QStringLiteral("internal-*-%1.lease").arg(name)}, QDir::Files,
                                                   QDir::Time);
    for (const QString& file : internal) {
        const QString path = manager.filePath(file);
        if (const auto text = readFile(path)) {
            if (auto lease = networkdLease(*text, QFileInfo(path).lastModified().toSecsSinceEpoch()))
                return lease;
        }
    }
    QStringList dhclient;
    for (const QString& file :
         manager.entryList({QStringLiteral("dhclient-*-%1.lease").arg(name)}, QDir::Files, QDir::Time))
        dhclient << manager.filePath(file);
    // These files may hold leases of several interfaces, which is why dhclientLease() is given the
    // name.
    const QDir dhcp(QStringLiteral("/var/lib/dhcp"));
    for (const QString& file : dhcp.entryList({QStringLiteral("dhclient*.leases")}, QDir::Files, QDir::Time))
        dhclient << dhcp.filePath(file);
    // dhclient appends to its lease file, so the file can grow long with the newest lease at its
    // end; hence a limit of 16 MiB instead of the default.
    for (const QString& path : dhclient) {
        if (const auto text = readFile(path, 16 << 20)) {
            if (auto lease = dhclientLease(*text, name))
                return lease;
        }
    }
    return std::nullopt;
}

// Reads both forms of an expire line. The result is 0 when words are missing or the date does not
// parse, and dhclientLease() then passes over that lease.
qint64 dhclientTime(const QList<QByteArray>& words)
{
    // "expire 3 2026/12/16 09:00:00" or "expire epoch 1797411600"
    if (words.size() >= 3 && words[1] == "epoch")
        return words[2].toLongLong();
    if (words.size() < 4)
        return 0;
    const QDateTime moment = QDateTime::fromString(QString::fromLatin1(words[2] + ' ' + words[3]),
                                                   QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    if (!moment.isValid())
        return 0;
    // dhclient writes this time in UTC, but fromString() reads it as local time. The same date and
    // time are therefore labelled as UTC; converting moment itself would shift the result by the
    // local offset.
    return QDateTime(moment.date(), moment.time(), Qt::UTC).toSecsSinceEpoch();
}

} // namespace

// Keeps a reference, so nameServers has to outlive this object.
LinuxNetworkConfig::LinuxNetworkConfig(const NameServers& nameServers)
    : mNameServers(nameServers)
{
}

std::optional<NetworkParams> LinuxNetworkConfig::networkParams() const
{
    NetworkParams params;
    params.hostName = QSysInfo::machineHostName();
    params.dnsServers = mNameServers.nameServers();
    const auto forward = readFile(QStringLiteral("/proc/sys/net/ipv4/ip_forward"));
    // The kernel ends the value with a newline, hence the trim. A file that cannot be read counts
    // as routing switched off.
    params.enableRouting = forward && forward->trimmed() == "1";
    return params;
}

// Fails as a whole when the link dump or getifaddrs fails. A missing route table or lease just
// leaves the gateways or DHCP fields unset.
std::optional<QList<AdapterInfo>> LinuxNetworkConfig::adapters() const
{
    // The links come from the kernel's link dump: getifaddrs gives a link
    // without a hardware address (tun, WireGuard) no entry of its own.
    const InterfaceTable::Reading reading = mLinks.readLinks();
    if (reading.status != InterfaceTable::Status::Ok)
        return std::nullopt;
    QList<InterfaceLink> links;
    for (const InterfaceRow& row : reading.rows)
        links << InterfaceLink{row.name, row.index, row.hardwareType, row.physicalAddress};
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::nullopt;
    QList<InterfaceAddress> addresses;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET)
            addresses << InterfaceAddress{QString::fromUtf8(entry->ifa_name), addressText(entry->ifa_addr),
                                          addressText(entry->ifa_netmask)};
    }
    freeifaddrs(list);

    QList<AdapterInfo> adapters =
        buildAdapters(links, addresses, readFile(QStringLiteral("/proc/net/route")).value_or(QByteArray()));
    // buildAdapters() gives one adapter for each link in the same order, so adapters[i] belongs to
    // links[i]. Filtering or sorting there would attach leases to the wrong adapter.
    for (qsizetype i = 0; i < adapters.size(); ++i) {
        if (const auto lease = findLease(links[i].name, links[i].index)) {
            adapters[i].dhcpEnabled = true;
            adapters[i].dhcpServer = lease->server;
            adapters[i].leaseObtained = lease->obtained;
            adapters[i].leaseExpires = lease->expires;
        }
    }
    return adapters;
}

QHash<QString, QStringList> defaultGateways(const QByteArray& procNetRoute)
{
    // "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t..." : interface,
    // destination, gateway (s_addr as a hexadecimal number), flags.
    QHash<QString, QStringList> gateways;
    const QList<QByteArray> lines = procNetRoute.split('\n');
    // Starts at 1 to pass over the line of column titles.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 8)
            continue;
        bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
        const quint32 destination = fields[1].toUInt(&ok1, 16);
        // The kernel prints s_addr as a number in host order, so parsing it restores the bytes in
        // memory: on a little-endian machine 0101A8C0 is stored as C0 A8 01 01, which is
        // 192.168.1.1.
        const quint32 gateway = fields[2].toUInt(&ok2, 16);
        const quint32 flags = fields[3].toUInt(&ok3, 16);
        const quint32 mask = fields[7].toUInt(&ok4, 16);
        if (!ok1 || !ok2 || !ok3 || !ok4 || destination != 0 || mask != 0 || !(flags & RTF_GATEWAY)
            || !(flags & RTF_UP))
            continue;
        gateways[QString::fromLocal8Bit(fields[0])] << Ipv4Address::fromNetworkOrder(gateway).toString();
    }
    return gateways;
}

// Addresses and gateways whose name matches no link are dropped; a link without any still gets its
// adapter, with empty lists.
QList<AdapterInfo> buildAdapters(const QList<InterfaceLink>& links, const QList<InterfaceAddress>& addresses,
                                 const QByteArray& procNetRoute)
{
    const QHash<QString, QStringList> gateways = defaultGateways(procNetRoute);
    QList<AdapterInfo> adapters;
    for (const InterfaceLink& link : links) {
        AdapterInfo adapter;
        adapter.description = link.name;
        adapter.type = interfaceTypeFromArphrd(link.hardwareType);
        adapter.physicalAddress = link.physicalAddress;
        for (const InterfaceAddress& address : addresses) {
            if (address.name == link.name)
                adapter.addresses << AdapterAddress{address.address, address.mask};
        }
        adapter.gateways = gateways.value(link.name);
        adapters << adapter;
    }
    return adapters;
}

// Reads KEY=value lines. findLease() uses it for NetworkManager's internal client as well as for
// networkd. Text without an ADDRESS line is no lease; modified, the file's time, serves as the
// moment the lease was obtained.
std::optional<DhcpLease> networkdLease(const QByteArray& text, qint64 modified)
{
    DhcpLease lease;
    // -1 stands for a lifetime that is absent or not a number. With modified at 1000000, a
    // LIFETIME of 3600 gives an expiry of 1003600, and -1 gives 0.
    qint64 lifetime = -1;
    bool address = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('#'))
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals);
        const QByteArray value = line.mid(equals + 1);
        if (key == "ADDRESS")
            address = true;
        else if (key == "SERVER_ADDRESS")
            lease.server = QString::fromLatin1(value);
        else if (key == "LIFETIME") {
            bool ok = false;
            lifetime = value.toLongLong(&ok);
            if (!ok)
                lifetime = -1;
        }
    }
    if (!address)
        return std::nullopt;
    lease.obtained = modified;
    // A lease of infinite lifetime has no expiry to show, nor has one whose
    // end lies past any date.
    if (lifetime < 0 || qAddOverflow(modified, lifetime, &lease.expires))
        lease.expires = 0;
    return lease;
}

// Walks the lease blocks in file order and keeps the last one that names the interface and has a
// usable expiry, so a later block replaces an earlier one.
std::optional<DhcpLease> dhclientLease(const QByteArray& text, const QString& interfaceName)
{
    std::optional<DhcpLease> last;
    DhcpLease current;
    bool inLease = false;
    bool forInterface = false;
    qint64 leaseTime = -1;
    for (const QByteArray& raw : text.split('\n')) {
        QByteArray line = raw;
        // "expire epoch 1797411600; # Wed Dec 16 09:00:00 2026"
        if (const qsizetype hash = line.indexOf('#'); hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.endsWith(';'))
            line.chop(1);
        // Splitting an empty line still gives one empty word, so words[0] exists in the tests
        // below.
        const QList<QByteArray> words = line.simplified().split(' ');
        if (line.startsWith("lease") && line.endsWith('{')) {
            inLease = true;
            // Each block starts from nothing, so that a server or lease time from the block before
            // cannot leak into this one.
            forInterface = false;
            leaseTime = -1;
            current = DhcpLease();
        } else if (!inLease) {
            continue;
        } else if (line == "}") {
            inLease = false;
            if (forInterface && current.expires > 0) {
                // The start is counted back from the expiry: 1797411600 with a lease time of 86400
                // gives 1797325200. Without a lease time it stays unknown, as 0.
                current.obtained = leaseTime >= 0 ? current.expires - leaseTime : 0;
                last = current;
            }
        } else if (words.size() >= 2 && words[0] == "interface") {
            QByteArray name = words[1];
            // The size test keeps a lone quote, which both starts and ends the word, from being
            // stripped as a pair.
            if (name.startsWith('"') && name.endsWith('"') && name.size() >= 2)
                name = name.mid(1, name.size() - 2);
            forInterface = QString::fromLocal8Bit(name) == interfaceName;
        } else if (words.size() >= 3 && words[0] == "option" && words[1] == "dhcp-server-identifier") {
            current.server = QString::fromLatin1(words[2]);
        } else if (words.size() >= 3 && words[0] == "option" && words[1] == "dhcp-lease-time") {
            leaseTime = words[2].toLongLong();
        } else if (words[0] == "expire") {
            current.expires = dhclientTime(words);
        }
    }
    return last;
}
