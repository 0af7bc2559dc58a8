/*
 * Each look-up notes what was asked, waits, and only then reads hosts or names, so a test can
 * still change those tables while it is under way; its delay is fixed at the start.
 */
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
        // Entries that are not IPv4 are skipped: a host with fd00::1 alone fails here but resolves
        // in lookupAddresses().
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

QCoro::Task<AddressLookup> FakeResolver::lookupAddresses(QString name)
{
    lookups << name;
    co_await QCoro::sleepFor(delays.value(name));
    QList<IpAddress> ipv4;
    QList<IpAddress> ipv6;
    const QStringList texts = IpAddress::parse(name) ? QStringList{name} : hosts.value(name);
    for (const QString& text : texts) {
        if (const auto address = IpAddress::parse(text))
            (address->isIpv4() ? ipv4 : ipv6) << *address;
    }
    ++answered;
    if (ipv4.isEmpty() && ipv6.isEmpty())
        co_return Failure{notFoundError};
    co_return ipv4 + ipv6;
}

QCoro::Task<QString> FakeResolver::lookupAddress(IpAddress address)
{
    lookups << address.toString();
    co_await QCoro::sleepFor(delays.value(address.toString()));
    ++answered;
    // An unlisted address gives an empty text, not a failure.
    co_return names.value(address.toString());
}
