#pragma once

#include "platform/icmp/icmpstatus.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The ICMP echo on the wire, in plain C++ so that the probe helper
// (src/icmphelper), which links no Qt, builds and reads the same packets as
// the program itself.

// What a packet read from a raw ICMP socket says about one of our echo
// requests.
struct RawEchoAnswer
{
    // The request's sequence: the echo reply's own, or the one quoted in the
    // ICMP error.
    std::uint16_t sequence = 0;
    // Who answered (the offender for an error), as in_addr::s_addr.
    std::uint32_t source = 0;
    EchoStatus status = EchoStatus::Success;
    std::uint8_t ttl = 0;           // of the packet that carried the answer
    std::uint16_t dataSize = 0;     // echoed data bytes; 0 for an error
};

// An echo request carrying the data, with its checksum.
std::vector<std::uint8_t> echoRequestPacket(std::uint16_t identifier, std::uint16_t sequence,
                                            std::span<const std::uint8_t> data);

// What one packet read from a raw ICMP socket (its IP header first) says
// about an echo request with this identifier: the echo reply itself, or an
// ICMP error that quotes the request's IP header and first 8 bytes. Nothing
// for any other packet: a raw socket receives every ICMP packet of the host.
std::optional<RawEchoAnswer> readRawEchoAnswer(std::span<const std::uint8_t> packet, std::uint16_t identifier);

// What an ICMPv6 message read from a raw ICMPv6 socket says about one of
// our echo requests. Such a socket hands over the message without the IPv6
// header: who sent it and its hop limit come with recvmsg.
struct Raw6EchoAnswer
{
    std::uint16_t sequence = 0;
    EchoStatus status = EchoStatus::Success;
    std::uint16_t dataSize = 0; // echoed data bytes; 0 for an error
};

// An ICMPv6 echo request carrying the data. Its checksum stays 0: the
// kernel fills it in for ping and raw ICMPv6 sockets, as it covers the
// addresses the kernel picks.
std::vector<std::uint8_t> echo6RequestPacket(std::uint16_t identifier, std::uint16_t sequence,
                                             std::span<const std::uint8_t> data);

// What one ICMPv6 message says about an echo request with this identifier:
// the echo reply itself, or an ICMPv6 error that quotes the request's IPv6
// header (40 bytes, no extension header: we send none) and its ICMPv6
// header. Nothing for any other message.
std::optional<Raw6EchoAnswer> readRaw6EchoAnswer(std::span<const std::uint8_t> icmp6, std::uint16_t identifier);

// Lets only what can answer an ICMPv6 echo request into a raw ICMPv6
// socket: the echo reply and the four error types.
void passOnlyEcho6Answers(int socket);

// Whether an ICMP message read from a ping socket (no IP header: the kernel
// strips it and matches the identifier) is the echo reply to our request.
bool isPingSocketEchoReply(std::span<const std::uint8_t> icmp, std::uint16_t sequence);
// The same for an ICMPv6 ping socket.
bool isPing6SocketEchoReply(std::span<const std::uint8_t> icmp6, std::uint16_t sequence);
