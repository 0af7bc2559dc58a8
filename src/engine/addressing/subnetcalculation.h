#pragma once

#include "engine/addressing/addressclass.h"
#include "engine/addressing/subnetmask.h"

#include <QList>
#include <QtGlobal>

// One subnet: its first and last address (host byte order).
struct SubnetRange
{
    quint32 network = 0;
    quint32 broadcast = 0;

    friend bool operator==(const SubnetRange&, const SubnetRange&) = default;
};

// Whether an address may be given to a host of its subnet.
enum class HostUse {
    Usable,
    ClassDOrE,   // multicast and experimental addresses name no host
    NetworkId,   // the subnet's first address
    BroadcastId, // the subnet's last address
};

// Everything the subnet calculator tells about an address under a mask.
struct SubnetCalculation
{
    quint32 address = 0;
    SubnetMask mask = SubnetMask::fromPrefix(0);
    SubnetRange subnet;         // the subnet that holds the address
    Classification networkClass; // the class of the network ID
    // The distance between subnets in the mask's partial octet (256 minus
    // that octet); 256 when the mask ends on an octet boundary.
    int subnetStep = 256;
    // 2 to the power of the one-bits in the partial octet; 0 without one.
    int subnetworks = 0;
    // 2^z - 2 for z zero-bits; a /32 names exactly one host, a /31 none.
    quint64 hosts = 0;
    // The subnets of this mask inside the octet that the mask's partial
    // octet cuts (or, on an octet boundary, the octet that follows the full
    // ones), in order. A /32 has no octet left to divide and lists none.
    QList<SubnetRange> subnets;
    // The position of the address's subnet in the list, -1 when it is empty.
    int subnetRow = -1;
    HostUse hostUse = HostUse::Usable;
};

// address in host byte order.
SubnetCalculation calculateSubnet(quint32 address, SubnetMask mask);
