#pragma once

#include "platform/icmp/icmpecho.h"

#include <QList>
#include <deque>

// Answers echo requests from a script and records them. An empty script
// answers with a time-out. Every answer comes after at least one pass of
// the event loop, as a real one does; a request whose owner is destroyed
// ends at once without an answer, as a real one does.
class FakeIcmpEcho : public IcmpEcho
{
public:
    struct Request
    {
        IpAddress address;
        QByteArray data;
        std::uint8_t ttl;
        std::chrono::milliseconds timeout;
    };
    struct Answer
    {
        std::optional<EchoReply> reply; // nothing: the request times out
        std::chrono::milliseconds delay{0};
    };

    // A reply from a dotted address.
    static EchoReply reply(const QString& address, std::uint32_t roundTripTime = 1, std::uint16_t dataSize = 32,
                           std::uint8_t ttl = 64, EchoStatus status = EchoStatus::Success);

    void ensureAccess() override;
    QCoro::Task<std::optional<EchoReply>> sendEcho(IpAddress address, QByteArray data, std::uint8_t ttl,
                                                   std::chrono::milliseconds timeout, QObject* owner) override;

    std::deque<Answer> answers;
    QList<Request> requests;
    // Requests whose answer has not come yet.
    int pending = 0;
    // Makes ensureAccess() fail as it does for a user without the right.
    bool accessDenied = false;
};
