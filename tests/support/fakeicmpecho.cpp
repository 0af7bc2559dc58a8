/*
 * Plays back scripted echo answers: sendEcho() records the request, takes the front answer and
 * waits out its delay together with the owner's life.
 */
#include "support/fakeicmpecho.h"

#include "core/runtimeerror.h"

#include <QHostAddress>

EchoReply FakeIcmpEcho::reply(const QString& address, std::uint32_t roundTripTime, std::uint16_t dataSize,
                              std::uint8_t ttl, EchoStatus status)
{
    EchoReply r;
    // A text that does not parse gives a default address, not an error.
    r.address = IpAddress::parse(address).value_or(IpAddress());
    r.status = status;
    r.roundTripTime = roundTripTime;
    r.dataSize = dataSize;
    r.ttl = ttl;
    return r;
}

void FakeIcmpEcho::ensureAccess()
{
    if (accessDenied)
        throw RuntimeError(70, QStringLiteral("Permission denied: this program may not send ICMP echo requests."));
}

QCoro::Task<std::optional<EchoReply>> FakeIcmpEcho::sendEcho(IpAddress address, QByteArray data,
                                                             std::uint8_t ttl, std::chrono::milliseconds timeout,
                                                             QObject* owner)
{
    requests.append({address, data, ttl, timeout});
    // Taken before the wait, so overlapping requests get answers in the order sent, even when a
    // later one has the shorter delay.
    Answer answer;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    ++pending;
    const EchoWait::Outcome outcome = co_await EchoWait(owner, answer.delay);
    // Counted down before the outcome is looked at, so a destroyed owner leaves no request
    // pending.
    --pending;
    if (outcome == EchoWait::Outcome::OwnerGone)
        co_return std::nullopt;
    co_return answer.reply;
}
