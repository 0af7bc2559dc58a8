#include "fakeresolver.h"

#include "dottedaddress.h"

#include <QCoroTimer>

QCoro::Task<QList<std::array<std::uint8_t, 4>>> FakeResolver::lookupHost(QString name)
{
    lookups << name;
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    QList<std::array<std::uint8_t, 4>> result;
    if (const auto dotted = parseDottedAddress(name)) {
        result << *dotted;
    } else {
        for (const QString& text : hosts.value(name)) {
            if (const auto address = parseDottedAddress(text))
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
