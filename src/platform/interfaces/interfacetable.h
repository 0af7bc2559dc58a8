#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// One network interface as the kernel lists it. Counters are the kernel's
// 64-bit ones, so they do not wrap in any realistic run.
struct InterfaceRow
{
    int index = 0;
    QString name;
    // The name, with the link kind ("veth", "bridge") or the parent device
    // ("pci 0000:00:03.0") where the kernel gives one.
    QString description;
    quint32 mtu = 0;
    // Bits per second; 0 where the driver reports none.
    quint64 speed = 0;
    // As many bytes as the kernel gives, at most 8.
    QByteArray physicalAddress;
    // The type code: Ethernet 6, token ring 9, FDDI 15, PPP 23, loopback 24,
    // SLIP 28, anything else 1.
    int type = 1;
    // The kernel's hardware type (ARPHRD_*) the code was taken from.
    unsigned hardwareType = 0;
    // RFC 2863 ifOperStatus: 1 up, 2 down, 3 testing, 4 unknown, 5 dormant,
    // 6 not present, 7 lower layer down.
    int operStatus = 4;
    // 1 up, 2 down.
    int adminStatus = 2;
    quint32 outputQueueLength = 0;
    // How often the carrier came and went; a new value means the link was
    // renegotiated and its speed may differ.
    quint32 carrierChanges = 0;

    quint64 octetsReceived = 0;
    quint64 unicastPacketsReceived = 0;
    quint64 nonunicastPacketsReceived = 0;
    quint64 discardedIncomingPackets = 0;
    quint64 incomingErrors = 0;
    quint64 unknownProtocolPackets = 0;
    quint64 octetsSent = 0;
    quint64 unicastPacketsSent = 0;
    quint64 nonunicastPacketsSent = 0;
    quint64 discardedOutgoingPackets = 0;
    quint64 outgoingErrors = 0;
};

// The machine's network interfaces with their traffic counters.
class InterfaceTable
{
public:
    enum class Status {
        Ok,
        // The system has no way to list interfaces at all.
        NotSupported,
        // This read failed; the next one may succeed.
        Failed,
    };
    struct Reading
    {
        Status status = Status::Failed;
        // In interface index order (lo first); empty unless Ok.
        QList<InterfaceRow> rows;
        QString error;
    };

    virtual ~InterfaceTable() = default;
    virtual Reading read() = 0;
};
