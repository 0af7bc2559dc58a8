#pragma once

#include "core/result.h"
#include "engine/echo/echorequest.h"
#include "platform/icmp/icmpecho.h"
#include "platform/resolver/resolver.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

// The echo engine: values in, values out, through the platform's services.
namespace Echo {

// Sends the request and awaits its answer: the echo reply, the ICMP error
// that came instead, or EchoStatus::TimedOut when nothing came within the
// request's time-out. The owner (may be null) bounds the wait: once it is
// destroyed the wait ends at once, as a time-out. Throws RuntimeError when
// this process may not send echo requests.
//
// Pass a named request: g++ 12 copies a braced temporary argument into a
// coroutine's frame without its copy constructor, and its data is then
// freed twice.
QCoro::Task<EchoReply> send(IcmpEcho& icmp, EchoRequest request, QObject* owner = nullptr);

// The address an echo to the host goes to: the first the resolver gives.
QCoro::Task<Result<Ipv4Address, LookupError>> lookUpHost(Resolver& resolver, QString host);

// The address an echo to the host goes to, of either family: a typed IPv6
// literal as it is; for a name, its first IPv4 address, or its first IPv6
// one when it has no IPv4 address.
QCoro::Task<Result<IpAddress, LookupError>> lookUpTarget(Resolver& resolver, QString host);

} // namespace Echo
