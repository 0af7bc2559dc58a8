#include "dottedaddress.h"

#include <cstring>

QString dottedAddress(const std::array<std::uint8_t, 4>& bytes)
{
    return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}

QString dottedAddressFromNetworkValue(std::uint32_t networkOrderValue)
{
    std::array<std::uint8_t, 4> bytes;
    std::memcpy(bytes.data(), &networkOrderValue, bytes.size());
    return dottedAddress(bytes);
}
