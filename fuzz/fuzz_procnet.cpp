// Feeds arbitrary text as the statistics files under /proc/net: each group
// of snmp, the TCP and UDP lines of sockstat, and the route table (its row
// count and its default gateways).
#include "platform/networkconfig/procnetroute.h"
#include "platform/protocolstats/procnetstats.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* group : {"Tcp", "Ip", "Udp", "Icmp"}) {
        if (const std::optional<MibCounters> counters = snmpGroup(text, group)) {
            if (counters->size() > qsizetype(size))
                std::abort();
            counters->value(QStringLiteral("InSegs"));
        }
    }
    for (const char* protocol : {"TCP", "UDP"}) {
        if (sockstatSockets(text, protocol) < -1)
            std::abort();
    }
    if (procNetRouteCount(text) < 0)
        std::abort();
    defaultGateways(text);
    return 0;
}
