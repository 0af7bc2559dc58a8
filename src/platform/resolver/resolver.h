#pragma once

#include "core/ipaddress.h"
#include "core/result.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// Why a name has no address.
enum class LookupError {
    HostNotFound,
    TryAgain,   // the name server did not answer
    NoRecovery, // the name server failed
    NoData,     // the name exists but has no IPv4 address
};

// The outcome of one name look-up: the addresses (never none), in the order
// the resolver gives them, or why there are none.
using HostLookup = Result<QList<Ipv4Address>, LookupError>;

// The outcome of a look-up of both families: the IPv4 addresses, then the
// IPv6 ones, each in the order the resolver gives them (never none), or why
// there are none.
using AddressLookup = Result<QList<IpAddress>, LookupError>;

// Host names to addresses and back, through the system's resolver.
class Resolver
{
public:
    virtual ~Resolver() = default;

    // The IPv4 addresses of a name. Text of digits and dots is an address
    // in any form the C library reads ("127.1" too) and is never sent to a
    // name server; when it is no address, the look-up fails with
    // LookupError::HostNotFound.
    virtual QCoro::Task<HostLookup> lookupHost(QString name) = 0;

    // The addresses of both families of a name. An IPv4 address as above
    // or an IPv6 literal (with its zone) is its own answer; neither is ever
    // sent to a name server. LookupError::NoData when the name has neither.
    virtual QCoro::Task<AddressLookup> lookupAddresses(QString name) = 0;

    // The name an address has (a reverse look-up); empty when it has none.
    virtual QCoro::Task<QString> lookupAddress(IpAddress address) = 0;
};
