#pragma once

#include <QString>
#include <array>
#include <cstdint>

// An IPv4 address as four decimal numbers without leading zeros joined by
// ".", the first byte on the wire first.
QString dottedAddress(const std::array<std::uint8_t, 4>& bytes);

// The same from an address value as the sockets layer delivers it: 32 bits in
// network byte order, so its first byte in memory is the first octet.
QString dottedAddressFromNetworkValue(std::uint32_t networkOrderValue);
