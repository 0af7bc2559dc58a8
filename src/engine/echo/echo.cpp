#include "engine/echo/echo.h"

namespace Echo {

QCoro::Task<EchoReply> send(IcmpEcho& icmp, EchoRequest request, QObject* owner)
{
    // Data no datagram can carry never leaves: the stack would refuse it the
    // same way.
    if (request.data.size() > IcmpEcho::MaxDataSize) {
        EchoReply refused;
        refused.address = request.address;
        refused.status = EchoStatus::PacketTooBig;
        co_return refused;
    }
    std::optional<EchoReply> answer =
        co_await icmp.sendEcho(request.address, std::move(request.data), request.ttl, request.timeout, owner);
    if (answer)
        co_return *answer;
    EchoReply none;
    none.status = EchoStatus::TimedOut;
    co_return none;
}

QCoro::Task<Result<Ipv4Address, LookupError>> lookUpHost(Resolver& resolver, QString host)
{
    const HostLookup found = co_await resolver.lookupHost(std::move(host));
    if (!found)
        co_return Failure{found.error()};
    co_return found->first();
}

QCoro::Task<Result<IpAddress, LookupError>> lookUpTarget(Resolver& resolver, QString host)
{
    const AddressLookup found = co_await resolver.lookupAddresses(std::move(host));
    if (!found)
        co_return Failure{found.error()};
    co_return found->first();
}

} // namespace Echo
