#pragma once

#include "core/ipv4address.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// The outcome of one name look-up: the addresses, or why there are none.
struct HostLookup
{
    // In the order the resolver gives them.
    QList<Ipv4Address> addresses;
    // 0 when addresses were found, else one of Resolver::Error.
    int error = 0;
};

// Host names to IPv4 addresses and back, through the system's resolver.
class Resolver
{
public:
    enum Error {
        HostNotFound = 11001,
        TryAgain = 11002,
        NoRecovery = 11003,
        NoData = 11004, // the name exists but has no IPv4 address
    };

    virtual ~Resolver() = default;

    // The IPv4 addresses of a name. Text of digits and dots is an address
    // in any form the C library reads ("127.1" too) and is never sent to a
    // name server; when it is no address, the look-up fails with
    // HostNotFound.
    virtual QCoro::Task<HostLookup> lookupHost(QString name) = 0;

    // The name an address has (a reverse look-up); empty when it has none.
    virtual QCoro::Task<QString> lookupAddress(Ipv4Address address) = 0;
};
