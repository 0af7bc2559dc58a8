/*
 * Derives the subnet of an address from its mask, then lists the subnets of the same size in the
 * enclosing block that ends on an octet boundary. Sizes are kept in 64 bits and narrowed only once
 * a sum is an address again. The host check comes last, because it reads the range and the list
 * filled in before it.
 */
#include "engine/addressing/subnetcalculation.h"

namespace {

// 2^bits as a 64-bit number, so that /0 spans 2^32 addresses.
quint64 power2(int bits)
{
    return quint64(1) << bits;
}

HostUse hostUse(quint32 address, const SubnetCalculation& c)
{
    const AddressClass addressClass = classify(address).addressClass;
    if (addressClass == AddressClass::D || addressClass == AddressClass::E)
        return HostUse::ClassDOrE;
    // A /32 lists no subnet, so its one address is never the ID of one.
    if (c.subnets.isEmpty())
        return HostUse::Usable;
    if (address == c.subnet.network)
        return HostUse::NetworkId;
    if (address == c.subnet.broadcast)
        return HostUse::BroadcastId;
    return HostUse::Usable;
}

} // namespace

SubnetCalculation calculateSubnet(quint32 address, SubnetMask mask)
{
    SubnetCalculation c;
    c.address = address;
    c.mask = mask;
    const int prefix = mask.prefixLength();
    const quint64 size = power2(32 - prefix);
    c.subnet.network = address & mask.bits();
    c.subnet.broadcast = quint32(c.subnet.network + size - 1);
    c.networkClass = classify(c.subnet.network);

    const int partialBits = prefix % 8;
    c.subnetStep = partialBits == 0 ? 256 : int(power2(8 - partialBits));
    c.subnetworks = partialBits == 0 ? 0 : int(power2(partialBits));
    // A /32 has size 1, and 1 - 2 would wrap round in unsigned arithmetic.
    c.hosts = prefix == 32 ? 1 : size - 2;

    if (prefix < 32) {
        const SubnetMask block = SubnetMask::fromPrefix(mask.fullOctets() * 8);
        const quint32 blockStart = c.subnet.network & block.bits();
        const quint64 count = power2(prefix - block.prefixLength());
        for (quint64 i = 0; i < count; ++i) {
            const quint32 network = quint32(blockStart + i * size);
            c.subnets.append({network, quint32(network + size - 1)});
        }
        c.subnetRow = int((c.subnet.network - blockStart) / size);
    }
    c.hostUse = hostUse(address, c);
    return c;
}
