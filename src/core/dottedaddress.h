#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// An IPv4 address as four decimal numbers without leading zeros joined by
// ".", the first byte on the wire first.
QString dottedAddress(const std::array<std::uint8_t, 4>& bytes);

// The same from an address value as the sockets layer delivers it: 32 bits in
// network byte order, so its first byte in memory is the first octet.
QString dottedAddressFromNetworkValue(std::uint32_t networkOrderValue);

// The four bytes of a text that is exactly four decimal numbers of 0 to 255
// joined by "." (leading zeros allowed, nothing else around them); nothing
// for any other text, a status text or a host name among them.
std::optional<std::array<std::uint8_t, 4>> parseDottedAddress(const QString& text);
