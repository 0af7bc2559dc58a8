/*
 * Answers look-ups from in-memory tables, noting each question before the delay and counting it as
 * answered after it.
 */
#include "fakes/fakeresolver.h"

#include <QCoroTimer>

QCoro::Task<HostLookup> FakeResolver::lookupHost(QString name)
{
    lookups << name;
    co_await QCoro::sleepFor(delays.value(name));
    HostLookup result;
    if (const auto dotted = Ipv4Address::parse(name)) {
        result.addresses << *dotted;
    } else {
        for (const QString& text : hosts.value(name)) {
            // Text that does not parse is skipped, so a host with no valid address fails like an
            // unknown name.
            if (const auto address = Ipv4Address::parse(text))
                result.addresses << *address;
        }
    }
    result.error = result.addresses.isEmpty() ? notFoundError : 0;
    ++answered;
    co_return result;
}

QCoro::Task<QString> FakeResolver::lookupAddress(Ipv4Address address)
{
    lookups << address.toString();
    co_await QCoro::sleepFor(delays.value(address.toString()));
    ++answered;
    co_return names.value(address.toString());
}
