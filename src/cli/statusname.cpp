#include "cli/statusname.h"

QString statusName(EchoStatus status)
{
    switch (status) {
    case EchoStatus::Success: return QStringLiteral("success");
    case EchoStatus::DestinationNetUnreachable: return QStringLiteral("destination-net-unreachable");
    case EchoStatus::DestinationHostUnreachable: return QStringLiteral("destination-host-unreachable");
    case EchoStatus::DestinationProtocolUnreachable: return QStringLiteral("destination-protocol-unreachable");
    case EchoStatus::DestinationPortUnreachable: return QStringLiteral("destination-port-unreachable");
    case EchoStatus::NoResources: return QStringLiteral("no-resources");
    case EchoStatus::PacketTooBig: return QStringLiteral("packet-too-big");
    case EchoStatus::TimedOut: return QStringLiteral("timed-out");
    case EchoStatus::BadRoute: return QStringLiteral("bad-route");
    case EchoStatus::TtlExpiredTransit: return QStringLiteral("ttl-expired-transit");
    case EchoStatus::TtlExpiredReassembly: return QStringLiteral("ttl-expired-reassembly");
    case EchoStatus::ParameterProblem: return QStringLiteral("parameter-problem");
    case EchoStatus::SourceQuench: return QStringLiteral("source-quench");
    case EchoStatus::GeneralFailure: return QStringLiteral("general-failure");
    }
    return QStringLiteral("general-failure");
}
