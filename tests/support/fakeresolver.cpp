#include "support/fakeresolver.h"

#include <QCoroTimer>

QCoro::Task<HostLookup> FakeResolver::lookupHost(QString name)
{
    lookups << name;
    co_await QCoro::sleepFor(delays.value(name));
    QList<Ipv4Address> addresses;
    if (const auto dotted = Ipv4Address::parse(name)) {
        addresses << *dotted;
    } else {
        for (const QString& text : hosts.value(name)) {
            if (const auto address = Ipv4Address::parse(text))
                addresses << *address;
        }
    }
    ++answered;
    if (addresses.isEmpty())
        co_return Failure{notFoundError};
    co_return addresses;
}

QCoro::Task<QString> FakeResolver::lookupAddress(Ipv4Address address)
{
    lookups << address.toString();
    co_await QCoro::sleepFor(delays.value(address.toString()));
    ++answered;
    co_return names.value(address.toString());
}
