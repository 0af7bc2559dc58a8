#include "platform/icmp/icmpstatus.h"

#include <netinet/ip_icmp.h>

#include <cerrno>

std::uint32_t icmpStatus(int type, int code)
{
    switch (type) {
    case ICMP_DEST_UNREACH:
        switch (code) {
        case ICMP_HOST_UNREACH:
        case ICMP_HOST_UNKNOWN:
        case ICMP_HOST_ANO:
        case ICMP_HOST_UNR_TOS:
            return IcmpStatus::DestinationHostUnreachable;
        case ICMP_PROT_UNREACH:
            return IcmpStatus::DestinationProtocolUnreachable;
        case ICMP_PORT_UNREACH:
            return IcmpStatus::DestinationPortUnreachable;
        case ICMP_FRAG_NEEDED:
            return IcmpStatus::PacketTooBig;
        case ICMP_SR_FAILED:
            return IcmpStatus::BadRoute;
        default:
            // Network unreachable and the administrative refusals.
            return IcmpStatus::DestinationNetUnreachable;
        }
    case ICMP_TIME_EXCEEDED:
        return code == ICMP_EXC_FRAGTIME ? IcmpStatus::TtlExpiredReassembly : IcmpStatus::TtlExpiredTransit;
    case ICMP_PARAMETERPROB:
        return IcmpStatus::ParameterProblem;
    case ICMP_SOURCE_QUENCH:
        return IcmpStatus::SourceQuench;
    default:
        return IcmpStatus::GeneralFailure;
    }
}

std::uint32_t icmpStatusFromErrno(int error)
{
    switch (error) {
    case ENETUNREACH:
        return IcmpStatus::DestinationNetUnreachable;
    case EHOSTUNREACH:
        return IcmpStatus::DestinationHostUnreachable;
    case EMSGSIZE:
        return IcmpStatus::PacketTooBig;
    case ENOBUFS:
    case ENOMEM:
        return IcmpStatus::NoResources;
    default:
        return IcmpStatus::GeneralFailure;
    }
}
