#include "engine/addressing/subnetmask.h"

#include <bit>

SubnetMask SubnetMask::fromPrefix(int prefixLength)
{
    Q_ASSERT(prefixLength >= 0 && prefixLength <= 32);
    return SubnetMask(prefixLength);
}

bool SubnetMask::isMaskOctet(int value)
{
    // A mask octet is a run of one-bits from the top: its complement plus one
    // is a power of two.
    return value >= 0 && value <= 255 && std::has_single_bit(unsigned(~value & 0xFF) + 1);
}

Result<SubnetMask, MaskFault> SubnetMask::fromOctets(const std::array<int, 4>& octets)
{
    for (int i = 0; i < 4; ++i) {
        if (!isMaskOctet(octets[i]))
            return Failure{MaskFault{MaskError::NotAMaskOctet, i}};
    }
    int prefixLength = 0;
    bool runEnded = false;
    for (int i = 0; i < 4; ++i) {
        if (runEnded && octets[i] != 0)
            return Failure{MaskFault{MaskError::OnesAfterTheRun, i}};
        prefixLength += std::popcount(unsigned(octets[i]));
        runEnded = octets[i] != 255;
    }
    return SubnetMask(prefixLength);
}

quint32 SubnetMask::bits() const
{
    // Shifting a 32-bit value by 32 is undefined; /0 has no one-bits.
    return mPrefixLength == 0 ? 0 : ~quint32(0) << (32 - mPrefixLength);
}
