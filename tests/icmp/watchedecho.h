#pragma once

#include "platform/icmp/icmpecho.h"

#include <QList>
#include <QPointer>

#include <algorithm>

// Passes each request on to a real echo and records how it ended: answered,
// timed out while its owner waited, or abandoned with its owner. This tells
// a wait that was cut short from one that ran out, without timing either.
class WatchedEcho : public IcmpEcho
{
public:
    enum class End { Pending, Answered, TimedOut, Abandoned };
    struct Request
    {
        IpAddress address;
        End end = End::Pending;
    };

    explicit WatchedEcho(IcmpEcho& real)
        : mReal(real)
    {
    }

    void ensureAccess() override { mReal.ensureAccess(); }
    QCoro::Task<std::optional<EchoReply>> sendEcho(IpAddress address, QByteArray data, std::uint8_t ttl,
                                                   std::chrono::milliseconds timeout, QObject* owner) override
    {
        const qsizetype index = requests.size();
        requests.append({address});
        const QPointer<QObject> waiting(owner);
        mostOutstanding = std::max(mostOutstanding, ++outstanding);
        std::optional<EchoReply> reply = co_await mReal.sendEcho(address, std::move(data), ttl, timeout, owner);
        --outstanding;
        requests[index].end = reply ? End::Answered : waiting ? End::TimedOut : End::Abandoned;
        co_return reply;
    }

    // How the request to the address ended; Pending when none was sent.
    End endOf(const QString& address) const
    {
        for (const Request& request : requests) {
            if (request.address.toString() == address)
                return request.end;
        }
        return End::Pending;
    }

    QList<Request> requests;
    int outstanding = 0;
    // The most requests out at one time.
    int mostOutstanding = 0;

private:
    IcmpEcho& mReal;
};
