#pragma once

#include <cstdint>

// The echo status codes the tools know: 0 for a reply, 11002-11050 for the
// rest. They are the codes of the classic ICMP echo interface, so that a
// status read from a reply means the same on every platform.
namespace IcmpStatus {
enum : std::uint32_t {
    Success = 0,
    DestinationNetUnreachable = 11002,
    DestinationHostUnreachable = 11003,
    DestinationProtocolUnreachable = 11004,
    DestinationPortUnreachable = 11005,
    NoResources = 11006,
    PacketTooBig = 11009,
    RequestTimedOut = 11010,
    BadRoute = 11012,
    TtlExpiredTransit = 11013,
    TtlExpiredReassembly = 11014,
    ParameterProblem = 11015,
    SourceQuench = 11016,
    GeneralFailure = 11050,
};
}

// The status of an ICMP error message from its type and code.
std::uint32_t icmpStatus(int type, int code);

// The status of a request the local stack refused (an errno value).
std::uint32_t icmpStatusFromErrno(int error);
