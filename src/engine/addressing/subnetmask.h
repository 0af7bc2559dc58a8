#pragma once

#include "core/result.h"

#include <QtGlobal>

#include <array>

// Why four octets make no mask.
enum class MaskError {
    // An octet that is none of 0, 128, 192, 224, 240, 248, 252, 254, 255.
    NotAMaskOctet,
    // One-bits after the run of one-bits has ended: 255.0.255.0.
    OnesAfterTheRun,
};

struct MaskFault
{
    MaskError error;
    int octet; // 0 for the leftmost
};

// A contiguous IPv4 subnet mask: a run of one-bits from the top, the prefix
// length long, and zero-bits after it.
class SubnetMask
{
public:
    // prefixLength from 0 to 32.
    static SubnetMask fromPrefix(int prefixLength);
    // The leftmost octet first. The fault names the first octet that is no
    // mask octet, or, when all four are, the first that breaks the run.
    static Result<SubnetMask, MaskFault> fromOctets(const std::array<int, 4>& octets);
    static bool isMaskOctet(int value);

    int prefixLength() const { return mPrefixLength; }
    // In host byte order: /24 is 0xFFFFFF00.
    quint32 bits() const;

    // Leading octets that are all ones (0 to 4).
    int fullOctets() const { return mPrefixLength / 8; }

private:
    explicit SubnetMask(int prefixLength)
        : mPrefixLength(prefixLength)
    {
    }

    int mPrefixLength;
};
