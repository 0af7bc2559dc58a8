#include "icmp/echostatustext.h"

namespace {

struct StatusText
{
    EchoStatus status;
    const char* longText;
    const char* shortText;
};

// Every echo status the windows can meet, with its texts, typos included.
constexpr StatusText statusTexts[] = {
    {EchoStatus::Success, "Success", "Success"},
    {EchoStatus::DestinationNetUnreachable, "Destination Unreahable", "Destination Unreahable"},
    {EchoStatus::DestinationHostUnreachable, "Destination Host Not Reachable", "Dest Host Not Reachable"},
    {EchoStatus::DestinationProtocolUnreachable, "Destination Protocol Not Reachable", "Dest Protocol Not Reachable"},
    {EchoStatus::DestinationPortUnreachable, "Destination Port Not Reachable", "Dest Port Not Reachable"},
    {EchoStatus::NoResources, "No Resources Available", "No Resources Available"},
    {EchoStatus::PacketTooBig, "Packet too Big", "Packet too Big"},
    {EchoStatus::TimedOut, "Requested Timed Out", "Reqested Timed Out"},
    {EchoStatus::BadRoute, "Bad Route", "Bad Route"},
    {EchoStatus::TtlExpiredTransit, "", ""},
    {EchoStatus::TtlExpiredReassembly, "TTL Exprd Reassemb", "TTL Exprd Reassemb"},
    {EchoStatus::ParameterProblem, "Parameter Problem", "Parameter Problem"},
    {EchoStatus::SourceQuench, "Source Quench", "Source Quench"},
    {EchoStatus::GeneralFailure, "General Failure", "General Failure"},
};

} // namespace

QString echoStatusText(EchoStatus status, EchoStatusTexts texts)
{
    for (const StatusText& row : statusTexts) {
        if (row.status == status)
            return QString::fromLatin1(texts == EchoStatusTexts::Short ? row.shortText : row.longText);
    }
    return QString();
}
