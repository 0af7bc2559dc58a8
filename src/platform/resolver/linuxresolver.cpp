/*
 * Looks up host names and addresses through QHostInfo, whose callback lookUp() turns into a future
 * that a coroutine can await. Both forward look-ups try numeric text first and end there without
 * asking a server; other names go out with mContext as the context, and the answer is sorted by
 * address family. When that leaves no address, failureOf() picks the reason.
 */
#include "platform/resolver/linuxresolver.h"


#include <QCoroFuture>
#include <QHostAddress>
#include <QHostInfo>
#include <QPromise>
#include <QRegularExpression>

#include <arpa/inet.h>

#include <memory>

namespace {

// The callback runs in the thread of context, so that thread needs a running event loop. It shares
// ownership of the promise, which therefore lives until the answer is in.
QCoro::Task<QHostInfo> lookUp(const QString& name, QObject* context)
{
    auto promise = std::make_shared<QPromise<QHostInfo>>();
    QFuture<QHostInfo> future = promise->future();
    promise->start();
    QHostInfo::lookupHost(name, context, [promise](const QHostInfo& info) {
        promise->addResult(info);
        promise->finish();
    });
    co_return co_await future;
}

// Why a look-up that found no address of the family asked for has none.
LookupError failureOf(const QHostInfo& info)
{
    // The look-up worked but gave no address of use, as when lookupHost() meets a name with IPv6
    // addresses only.
    if (info.error() == QHostInfo::NoError)
        return LookupError::NoData;
    if (info.error() == QHostInfo::HostNotFound)
        return LookupError::HostNotFound;
    return LookupError::TryAgain;
}

// Digits and dots are an IPv4 address in any form inet_aton reads, or no
// address at all; never a name to ask a server for.
std::optional<HostLookup> dottedAddress(const QString& name)
{
    static const QRegularExpression digitsAndDots(QStringLiteral("^[0-9.]+$"));
    if (!digitsAndDots.match(name).hasMatch())
        return std::nullopt;
    in_addr numeric{};
    if (!::inet_aton(name.toLatin1().constData(), &numeric))
        return HostLookup(Failure{LookupError::HostNotFound});
    return HostLookup(QList{Ipv4Address::fromNetworkOrder(numeric.s_addr)});
}

} // namespace

QCoro::Task<HostLookup> LinuxResolver::lookupHost(QString name)
{
    if (std::optional<HostLookup> dotted = dottedAddress(name))
        co_return *dotted;

    const QHostInfo info = co_await lookUp(name, &mContext);
    QList<Ipv4Address> addresses;
    for (const QHostAddress& address : info.addresses()) {
        bool isIpv4 = false;
        const quint32 value = address.toIPv4Address(&isIpv4);
        // toIPv4Address() also succeeds for an IPv4-mapped IPv6 address; the protocol test keeps
        // those out.
        if (isIpv4 && address.protocol() == QAbstractSocket::IPv4Protocol)
            addresses << Ipv4Address::fromHostOrder(value);
    }
    if (!addresses.isEmpty())
        co_return addresses;
    co_return Failure{failureOf(info)};
}

QCoro::Task<AddressLookup> LinuxResolver::lookupAddresses(QString name)
{
    if (std::optional<HostLookup> dotted = dottedAddress(name)) {
        // The optional tells whether the text was digits and dots, its content whether that was an
        // address; on success the list holds exactly one.
        if (!*dotted)
            co_return Failure{dotted->error()};
        co_return QList<IpAddress>{(*dotted)->first()};
    }
    if (const std::optional<IpAddress> literal = IpAddress::parse(name))
        co_return QList{*literal};

    const QHostInfo info = co_await lookUp(name, &mContext);
    QList<IpAddress> ipv4;
    QList<IpAddress> ipv6;
    for (const QHostAddress& address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            ipv4 << Ipv4Address::fromHostOrder(address.toIPv4Address());
        } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
            IpAddress::Ipv6Bytes bytes;
            const Q_IPV6ADDR value = address.toIPv6Address();
            std::copy(std::begin(value.c), std::end(value.c), bytes.begin());
            ipv6 << IpAddress::fromIpv6(bytes);
        }
    }
    if (ipv4.isEmpty() && ipv6.isEmpty())
        co_return Failure{failureOf(info)};
    // IPv4 comes first whatever the resolver's order; within a family its order stays.
    co_return ipv4 + ipv6;
}

// Given the text of an address, QHostInfo does a reverse look-up. A failed look-up and an address
// without a name both give empty text.
QCoro::Task<QString> LinuxResolver::lookupAddress(IpAddress address)
{
    // An address without its zone: a name belongs to the address alone.
    const QString dotted = IpAddress(address.isIpv4() ? address : IpAddress::fromIpv6(address.ipv6Bytes())).toString();
    const QHostInfo info = co_await lookUp(dotted, &mContext);
    // Without a name QHostInfo gives the address back as its name.
    if (info.error() != QHostInfo::NoError || info.hostName() == dotted)
        co_return QString();
    co_return info.hostName();
}
