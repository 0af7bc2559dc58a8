#pragma once

#include "platform/resolver/resolver.h"

#include <QObject>

// Looks names up with QHostInfo, awaited; dotted addresses are answered
// without asking the system (a reverse look-up would be a DNS query).
class LinuxResolver : public Resolver
{
public:
    QCoro::Task<HostLookup> lookupHost(QString name) override;
    QCoro::Task<AddressLookup> lookupAddresses(QString name) override;
    QCoro::Task<QString> lookupAddress(IpAddress address) override;

private:
    // Receives QHostInfo's answers; it lives as long as the resolver, so
    // every look-up is answered.
    QObject mContext;
};
