#pragma once

#include "platform/interfaces/linuxinterfacetable.h"
#include "platform/networkconfig/networkconfig.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class NameServers;

// Reads gethostname, the resolver's servers, ip_forward, the kernel's link
// dump, getifaddrs (for the IPv4 and IPv6 addresses), /proc/net/route and
// the DHCP clients' lease files.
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

struct InterfaceIpv6Address
{
    QString name;
    AdapterIpv6Address address;
};

// Puts the adapters together in the order of links: type from the hardware
// type, IPv4 and IPv6 addresses in the order given, default gateways from the
// /proc/net/route text. No DHCP fields are set.
QList<AdapterInfo> buildAdapters(const QList<InterfaceLink>& links, const QList<InterfaceAddress>& addresses,
                                 const QByteArray& procNetRoute,
                                 const QList<InterfaceIpv6Address>& ipv6Addresses = {});
