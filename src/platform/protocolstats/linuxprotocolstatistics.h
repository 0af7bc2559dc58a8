#pragma once

#include "platform/interfaces/linuxinterfacetable.h"
#include "platform/protocolstats/protocolstats.h"

// Reads /proc/net/snmp, /proc/net/sockstat, /proc/net/route, the kernel's
// link dump and the addresses of the process's network namespace.
class LinuxProtocolStatistics : public ProtocolStatistics
{
public:
    std::optional<MibCounters> tcp() const override;
    std::optional<MibCounters> ip() const override;
    std::optional<MibCounters> udp() const override;
    std::optional<MibCounters> icmp() const override;

private:
    // Kept between reads: it dumps the links again only after the kernel
    // announced a change.
    mutable LinuxInterfaceTable mLinks;
};
