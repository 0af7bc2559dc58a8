#include "platform/resolver/linuxresolver.h"


#include <QCoroFuture>
#include <QHostAddress>
#include <QHostInfo>
#include <QPromise>
#include <QRegularExpression>

#include <arpa/inet.h>

#include <memory>

namespace {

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

} // namespace

QCoro::Task<HostLookup> LinuxResolver::lookupHost(QString name)
{
    static const QRegularExpression digitsAndDots(QStringLiteral("^[0-9.]+$"));
    if (digitsAndDots.match(name).hasMatch()) {
        in_addr numeric{};
        if (!::inet_aton(name.toLatin1().constData(), &numeric))
            co_return Failure{LookupError::HostNotFound};
        co_return QList{Ipv4Address::fromNetworkOrder(numeric.s_addr)};
    }

    const QHostInfo info = co_await lookUp(name, &mContext);
    QList<Ipv4Address> addresses;
    for (const QHostAddress& address : info.addresses()) {
        bool isIpv4 = false;
        const quint32 value = address.toIPv4Address(&isIpv4);
        if (isIpv4 && address.protocol() == QAbstractSocket::IPv4Protocol)
            addresses << Ipv4Address::fromHostOrder(value);
    }
    if (!addresses.isEmpty())
        co_return addresses;
    if (info.error() == QHostInfo::NoError)
        co_return Failure{LookupError::NoData};
    if (info.error() == QHostInfo::HostNotFound)
        co_return Failure{LookupError::HostNotFound};
    co_return Failure{LookupError::TryAgain};
}

QCoro::Task<QString> LinuxResolver::lookupAddress(Ipv4Address address)
{
    const QString dotted = address.toString();
    const QHostInfo info = co_await lookUp(dotted, &mContext);
    // Without a name QHostInfo gives the address back as its name.
    if (info.error() != QHostInfo::NoError || info.hostName() == dotted)
        co_return QString();
    co_return info.hostName();
}
