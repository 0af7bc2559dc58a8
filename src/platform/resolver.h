#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>

// Host names to IPv4 addresses and back, through the system's resolver.
class Resolver
{
public:
    // lastError() after a failed look-up.
    enum Error {
        HostNotFound = 11001,
        TryAgain = 11002,
        NoRecovery = 11003,
        NoData = 11004, // the name exists but has no IPv4 address
    };

    virtual ~Resolver() = default;

    // The IPv4 addresses of a name in the order the resolver gives them. A
    // dotted address is its own answer and is not looked up. Empty when the
    // name is not found; lastError() then tells why.
    virtual QCoro::Task<QList<std::array<std::uint8_t, 4>>> lookupHost(QString name) = 0;

    // The name an address has (a reverse look-up); empty when it has none.
    virtual QCoro::Task<QString> lookupAddress(std::array<std::uint8_t, 4> address) = 0;

    // The error of the last look-up that this resolver finished; 0 after a
    // success. Read it right after the awaited call returns.
    virtual int lastError() const = 0;
};
