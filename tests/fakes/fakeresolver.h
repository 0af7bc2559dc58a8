#pragma once

#include "platform/resolver.h"

#include <QMap>
#include <QStringList>

// Answers look-ups from its tables, after one pass of the event loop. A
// dotted address is its own answer; a name missing from hosts fails with
// notFoundError.
class FakeResolver : public Resolver
{
public:
    QCoro::Task<HostLookup> lookupHost(QString name) override;
    QCoro::Task<QString> lookupAddress(Ipv4Address address) override;

    // Name -> dotted addresses, in the order the look-up gives them.
    QMap<QString, QStringList> hosts{{QStringLiteral("localhost"), {QStringLiteral("127.0.0.1")}}};
    // Dotted address -> name.
    QMap<QString, QString> names;
    int notFoundError = HostNotFound;

    QStringList lookups;
};
