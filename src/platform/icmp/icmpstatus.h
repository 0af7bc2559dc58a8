#pragma once

#include <cstdint>

// What became of one echo request: answered, or what went wrong instead.
// The names say what happened; the texts a window shows for them are made
// beside the windows.
enum class EchoStatus : std::uint8_t {
    Success,
    DestinationNetUnreachable,
    DestinationHostUnreachable,
    DestinationProtocolUnreachable,
    DestinationPortUnreachable,
    NoResources,
    PacketTooBig,
    // No answer came within the request's time-out.
    TimedOut,
    BadRoute,
    TtlExpiredTransit,
    TtlExpiredReassembly,
    ParameterProblem,
    SourceQuench,
    GeneralFailure,
};

// The status of an ICMP error message from its type and code.
EchoStatus icmpStatus(int type, int code);

// The status of an ICMPv6 error message from its type and code: the same
// status as its IPv4 counterpart (README.md has the table).
EchoStatus icmp6Status(int type, int code);

// The status of a request the local stack refused (an errno value).
EchoStatus icmpStatusFromErrno(int error);

// The same for an IPv6 request, where a prohibit route also refuses with
// EACCES: the local counterpart of administratively prohibited.
EchoStatus icmp6StatusFromErrno(int error);
