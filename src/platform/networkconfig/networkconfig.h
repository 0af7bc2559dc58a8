#pragma once

#include "platform/interfaces/linuxinterfacetable.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The host's own network parameters. Linux has no NetBIOS node, scope or
// WINS proxy: those stay 0, empty and off.
struct NetworkParams
{
    QString hostName;
    QStringList dnsServers;
    int nodeType = 0;
    QString scopeId;
    bool enableRouting = false;
    bool enableProxy = false;
    bool enableDns = false;
};

struct AdapterAddress
{
    QString address;
    QString mask;
    friend bool operator==(const AdapterAddress&, const AdapterAddress&) = default;
};

// One network interface as the configuration window shows it. The lease
// moments are seconds since the epoch (UTC); 0 when no lease is known.
struct AdapterInfo
{
    QString description;
    int type = 1;
    QByteArray physicalAddress;
    bool dhcpEnabled = false;
    QList<AdapterAddress> addresses;
    QStringList gateways;
    QString dhcpServer;
    QString primaryWinsServer;
    QString secondaryWinsServer;
    qint64 leaseObtained = 0;
    qint64 leaseExpires = 0;
};

class NetworkConfig
{
public:
    virtual ~NetworkConfig() = default;
    // Nothing when the host's parameters cannot be read.
    virtual std::optional<NetworkParams> networkParams() const = 0;
    // The interfaces in the kernel's order; nothing when they cannot be read.
    virtual std::optional<QList<AdapterInfo>> adapters() const = 0;
};

class NameServers;

// Reads gethostname, the resolver's servers, ip_forward, the kernel's link
// dump, getifaddrs (for the addresses), /proc/net/route and the DHCP
// clients' lease files.
class LinuxNetworkConfig : public NetworkConfig
{
public:
    explicit LinuxNetworkConfig(const NameServers& nameServers);
    std::optional<NetworkParams> networkParams() const override;
    std::optional<QList<AdapterInfo>> adapters() const override;

private:
    const NameServers& mNameServers;
    mutable LinuxInterfaceTable mLinks;
};

// What the link dump tells of one interface.
struct InterfaceLink
{
    QString name;
    int index = 0;
    unsigned hardwareType = 0;
    QByteArray physicalAddress;
};
struct InterfaceAddress
{
    QString name;
    QString address;
    QString mask;
};

// What a DHCP client's lease file tells.
struct DhcpLease
{
    QString server;
    qint64 obtained = 0;
    qint64 expires = 0;
};

// Puts the adapters together in the order of links: type from the hardware
// type, IPv4 addresses in the order given, default gateways from the
// /proc/net/route text. No DHCP fields are set.
QList<AdapterInfo> buildAdapters(const QList<InterfaceLink>& links, const QList<InterfaceAddress>& addresses,
                                 const QByteArray& procNetRoute);

// The default gateways per interface name of /proc/net/route text, in table
// order.
QHash<QString, QStringList> defaultGateways(const QByteArray& procNetRoute);

// A lease file of systemd-networkd (/run/systemd/netif/leases/<ifindex>) or
// of NetworkManager's internal client (KEY=value lines). The file keeps the
// lifetime, not the moment the lease was taken: that is the file's last
// write, written passes in as modified (seconds since the epoch).
std::optional<DhcpLease> networkdLease(const QByteArray& text, qint64 modified);

// The last lease of the interface in a dhclient lease file (also the files
// NetworkManager's dhclient writes): the server, the expiry, and expiry less
// the lease time as the moment obtained. Times in the file are UTC
// ("expire 3 2026/12/16 09:00:00;") or "epoch <seconds>".
std::optional<DhcpLease> dhclientLease(const QByteArray& text, const QString& interfaceName);

