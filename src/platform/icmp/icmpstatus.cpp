/*
 * Maps ICMP and ICMPv6 error messages, and errno values from a refused send, onto the one
 * EchoStatus set, so that callers need not know which protocol or layer failed. The functions keep
 * no state, and each has a default, so an unknown type, code or errno still gets a status.
 */
#include "platform/icmp/icmpstatus.h"

#include <netinet/icmp6.h>
#include <netinet/ip_icmp.h>

#include <cerrno>

EchoStatus icmpStatus(int type, int code)
{
    switch (type) {
    case ICMP_DEST_UNREACH:
        // The code has a meaning only within its type, hence the nested switch: type 3 with code 1
        // is host unreachable, while type 11 with code 1 is a reassembly time-out.
        switch (code) {
        case ICMP_HOST_UNREACH:
        case ICMP_HOST_UNKNOWN:
        case ICMP_HOST_ANO:
        case ICMP_HOST_UNR_TOS:
            return EchoStatus::DestinationHostUnreachable;
        case ICMP_PROT_UNREACH:
            return EchoStatus::DestinationProtocolUnreachable;
        case ICMP_PORT_UNREACH:
            return EchoStatus::DestinationPortUnreachable;
        case ICMP_FRAG_NEEDED:
            return EchoStatus::PacketTooBig;
        case ICMP_SR_FAILED:
            return EchoStatus::BadRoute;
        default:
            // Network unreachable and the administrative refusals.
            return EchoStatus::DestinationNetUnreachable;
        }
    case ICMP_TIME_EXCEEDED:
        return code == ICMP_EXC_FRAGTIME ? EchoStatus::TtlExpiredReassembly : EchoStatus::TtlExpiredTransit;
    case ICMP_PARAMETERPROB:
        return EchoStatus::ParameterProblem;
    case ICMP_SOURCE_QUENCH:
        return EchoStatus::SourceQuench;
    default:
        // Types that are no error message, such as an echo reply, also end here, so the caller
        // must recognise a success before asking.
        return EchoStatus::GeneralFailure;
    }
}

// Protocol unreachable and source quench have no case here: ICMPv6 reports an unknown next header
// as a parameter problem and has no source quench.
EchoStatus icmp6Status(int type, int code)
{
    switch (type) {
    case ICMP6_DST_UNREACH:
        switch (code) {
        case ICMP6_DST_UNREACH_BEYONDSCOPE:
        case ICMP6_DST_UNREACH_ADDR:
            return EchoStatus::DestinationHostUnreachable;
        case ICMP6_DST_UNREACH_NOPORT:
            return EchoStatus::DestinationPortUnreachable;
        case 7: // error in the source routing header
            return EchoStatus::BadRoute;
        default:
            // No route, and the administrative refusals: prohibited, source
            // address failed policy, route rejected.
            return EchoStatus::DestinationNetUnreachable;
        }
    case ICMP6_PACKET_TOO_BIG:
        return EchoStatus::PacketTooBig;
    case ICMP6_TIME_EXCEEDED:
        return code == ICMP6_TIME_EXCEED_REASSEMBLY ? EchoStatus::TtlExpiredReassembly
                                                    : EchoStatus::TtlExpiredTransit;
    case ICMP6_PARAM_PROB:
        return EchoStatus::ParameterProblem;
    default:
        return EchoStatus::GeneralFailure;
    }
}

EchoStatus icmpStatusFromErrno(int error)
{
    switch (error) {
    case ENETUNREACH:
        return EchoStatus::DestinationNetUnreachable;
    case EHOSTUNREACH:
        return EchoStatus::DestinationHostUnreachable;
    case EMSGSIZE:
        return EchoStatus::PacketTooBig;
    case ENOBUFS:
    case ENOMEM:
        return EchoStatus::NoResources;
    default:
        return EchoStatus::GeneralFailure;
    }
}

EchoStatus icmp6StatusFromErrno(int error)
{
    // EACCES is caught first because the shared mapping would make it GeneralFailure; other values
    // mean the same for both families.
    return error == EACCES ? EchoStatus::DestinationNetUnreachable : icmpStatusFromErrno(error);
}
