#include "engine/netstate/interfacetotals.h"

#include <limits>

namespace {

// Sixteen exabytes do not pass through a machine, but a total must never
// wrap back to a small number.
quint64 saturatingAdd(quint64 total, quint64 more)
{
    return more > std::numeric_limits<quint64>::max() - total ? std::numeric_limits<quint64>::max() : total + more;
}

} // namespace

InterfaceTotals interfaceTotals(const QList<InterfaceRow>& rows)
{
    InterfaceTotals totals;
    for (const InterfaceRow& row : rows) {
        if (row.type == LoopbackInterfaceType)
            continue;
        totals.bytesReceived = saturatingAdd(totals.bytesReceived, row.octetsReceived);
        totals.bytesSent = saturatingAdd(totals.bytesSent, row.octetsSent);
    }
    return totals;
}
