#include "netstate/cinterface.h"

#include "platform/interfaces/interfacetable.h"

CInterface CInterface::fromRow(const InterfaceRow& row)
{
    CInterface i;
    i.InterfaceDescription = row.description;
    i.OutputQueueLength = row.outputQueueLength;
    i.OutgoingErrors = row.outgoingErrors;
    i.DiscardedOutgoingPackets = row.discardedOutgoingPackets;
    i.NonunicastPacketsSent = row.nonunicastPacketsSent;
    i.UnicastPacketsSent = row.unicastPacketsSent;
    i.OctetsSent = row.octetsSent;
    i.UnknownProtocolPackets = row.unknownProtocolPackets;
    i.IncomingErrors = row.incomingErrors;
    i.DiscardedIncomingPackets = row.discardedIncomingPackets;
    i.NonunicastPacketsReceived = row.nonunicastPacketsReceived;
    i.MaximumTransmissionUnit = row.mtu;
    i.UnicastPacketsReceived = row.unicastPacketsReceived;
    i.OctetsReceived = row.octetsReceived;
    i.OperationalStatus = row.operStatus;
    i.AdminStatus = row.adminStatus;
    i.AdapterAddress = QString::fromLatin1(row.physicalAddress.left(8).toHex('-').toUpper());
    i.Speed = row.speed;
    i.InterfaceType = row.type;
    i.InterfaceIndex = row.index;
    i.InterfaceName = row.name;
    return i;
}
