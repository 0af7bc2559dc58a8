#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

struct InterfaceRow;

// One row of the interface table. Counters are unsigned 64-bit: a link
// moves 4 GiB in seconds, and a total that wraps or turns negative would
// read as no traffic or as a jump.
struct CInterface
{
    QString InterfaceDescription;
    quint32 OutputQueueLength = 0;
    quint64 OutgoingErrors = 0;
    quint64 DiscardedOutgoingPackets = 0;
    quint64 NonunicastPacketsSent = 0;
    quint64 UnicastPacketsSent = 0;
    quint64 OctetsSent = 0;
    quint64 UnknownProtocolPackets = 0;
    quint64 IncomingErrors = 0;
    quint64 DiscardedIncomingPackets = 0;
    quint64 NonunicastPacketsReceived = 0;
    quint32 MaximumTransmissionUnit = 0;
    quint64 UnicastPacketsReceived = 0;
    quint64 OctetsReceived = 0;
    // Linux keeps no time of a link's last change: always null.
    QDateTime LastChange;
    int OperationalStatus = 0;
    int AdminStatus = 0;
    // Each byte as two upper-case hex digits, joined with "-".
    QString AdapterAddress;
    // Bits per second; 0 where the driver gives none.
    quint64 Speed = 0;
    int InterfaceType = 1;
    int InterfaceIndex = 0;
    QString InterfaceName;

    static CInterface fromRow(const InterfaceRow& row);
};
