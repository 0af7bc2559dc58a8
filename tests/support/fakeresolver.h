#pragma once

#include "platform/resolver/resolver.h"

#include <QMap>
#include <QStringList>
#include <chrono>

// Answers look-ups from its tables, after one pass of the event loop (or
// later, for the names and addresses in delays). A dotted address is its own
// answer; a name missing from hosts fails with notFoundError.
class FakeResolver : public Resolver
{
public:
    QCoro::Task<HostLookup> lookupHost(QString name) override;
    QCoro::Task<AddressLookup> lookupAddresses(QString name) override;
    QCoro::Task<QString> lookupAddress(IpAddress address) override;

    // Name -> addresses of either family, in the order the look-up gives
    // them; lookupHost() answers with the IPv4 ones.
    QMap<QString, QStringList> hosts{{QStringLiteral("localhost"), {QStringLiteral("127.0.0.1")}}};
    // Dotted address -> name.
    QMap<QString, QString> names;
    LookupError notFoundError = LookupError::HostNotFound;
    // Name or dotted address -> how long its look-up takes.
    QMap<QString, std::chrono::milliseconds> delays;

    // The names and addresses asked for, and how many answers were given.
    QStringList lookups;
    int answered = 0;
};
