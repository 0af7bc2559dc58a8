#pragma once

#include "core/ipaddress.h"

#include <QByteArray>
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

// An IPv6 address of an interface with the length of its prefix, without a
// zone: a link-local address is one of the interface it is listed under.
struct AdapterIpv6Address
{
    IpAddress address;
    int prefixLength = 0;
    // "fd00:200:5::2/64"
    QString toString() const { return address.toString() + QLatin1Char('/') + QString::number(prefixLength); }
    friend bool operator==(const AdapterIpv6Address&, const AdapterIpv6Address&) = default;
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
    // In the kernel's order.
    QList<AdapterIpv6Address> ipv6Addresses;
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
