#include "fakeresolver.h"

#include "dottedaddress.h"

#include <QCoroTimer>
#include <QHostAddress>

namespace {

std::optional<std::array<std::uint8_t, 4>> parseDotted(const QString& text)
{
    QHostAddress address;
    if (!address.setAddress(text) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    const quint32 v = address.toIPv4Address();
    return std::array<std::uint8_t, 4>{std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8),
                                       std::uint8_t(v)};
}

} // namespace

QCoro::Task<QList<std::array<std::uint8_t, 4>>> FakeResolver::lookupHost(QString name)
{
    lookups << name;
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    QList<std::array<std::uint8_t, 4>> result;
    if (const auto dotted = parseDotted(name)) {
        result << *dotted;
    } else {
        for (const QString& text : hosts.value(name)) {
            if (const auto address = parseDotted(text))
                result << *address;
        }
    }
    mLastError = result.isEmpty() ? notFoundError : 0;
    co_return result;
}

QCoro::Task<QString> FakeResolver::lookupAddress(std::array<std::uint8_t, 4> address)
{
    lookups << dottedAddress(address);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    const QString name = names.value(dottedAddress(address));
    mLastError = name.isEmpty() ? HostNotFound : 0;
    co_return name;
}
