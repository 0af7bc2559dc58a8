/*
 * Picks the default gateways out of the text of the kernel's IPv4 route table, grouped by
 * interface; it works on the text alone and skips rows it cannot read.
 */
#include "platform/networkconfig/procnetroute.h"

#include "core/ipv4address.h"

#include <QList>

#include <net/route.h>

QHash<QString, QStringList> defaultGateways(const QByteArray& procNetRoute)
{
    // "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t..." : interface,
    // destination, gateway (s_addr as a hexadecimal number), flags.
    QHash<QString, QStringList> gateways;
    const QList<QByteArray> lines = procNetRoute.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 8)
            continue;
        bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
        const quint32 destination = fields[1].toUInt(&ok1, 16);
        const quint32 gateway = fields[2].toUInt(&ok2, 16);
        const quint32 flags = fields[3].toUInt(&ok3, 16);
        const quint32 mask = fields[7].toUInt(&ok4, 16);
        if (!ok1 || !ok2 || !ok3 || !ok4 || destination != 0 || mask != 0 || !(flags & RTF_GATEWAY)
            || !(flags & RTF_UP))
            continue;
        // On a little-endian machine 0101A8C0 lies in memory as C0 A8 01 01, which gives
        // 192.168.1.1.
        gateways[QString::fromLocal8Bit(fields[0])] << Ipv4Address::fromNetworkOrder(gateway).toString();
    }
    return gateways;
}
