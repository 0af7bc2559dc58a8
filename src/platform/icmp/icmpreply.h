#pragma once

#include "platform/icmp/icmpecho.h"

#include <QByteArrayView>

#include <cstdint>
#include <optional>

// The walks over what an ICMP socket hands over, apart from the socket, so
// that any bytes a host on the network sends can be fed to them.

// Whether an ICMP message read from a ping socket (no IP header: the kernel
// strips it and matches the identifier) is the echo reply to our request.
bool isPingSocketReply(QByteArrayView icmp, std::uint16_t sequence);

// What one packet read from a raw ICMP socket (its IP header first) says
// about our echo request: the echo reply itself, or an ICMP error that
// quotes our request's IP header and first 8 bytes. Nothing for any other
// packet: a raw socket receives every ICMP packet of the host.
std::optional<EchoReply> rawSocketReply(QByteArrayView packet, std::uint16_t identifier, std::uint16_t sequence);

// The same for ICMPv6: a ping socket's message, and a raw ICMPv6 socket's,
// which comes without its IPv6 header; its sender and hop limit are those
// recvmsg gave.
bool isPing6SocketReply(QByteArrayView icmp6, std::uint16_t sequence);
std::optional<EchoReply> raw6SocketReply(QByteArrayView icmp6, const IpAddress& from, std::uint8_t hopLimit,
                                         std::uint16_t identifier, std::uint16_t sequence);
