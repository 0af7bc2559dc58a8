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

// The status of a request the local stack refused (an errno value).
EchoStatus icmpStatusFromErrno(int error);
