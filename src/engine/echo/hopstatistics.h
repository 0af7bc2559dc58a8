#pragma once

#include "core/ipaddress.h"
#include "platform/icmp/icmpecho.h"

#include <QList>

#include <cstdint>
#include <optional>

// What the probes of one hop of a continuous trace came back with. A probe
// counts as sent when it leaves, and as lost only once its time limit has
// passed without an answer; any answer (the echo reply, or an ICMP error
// such as a router's time exceeded) counts as answered, with its round
// trip.
class HopStatistics
{
public:
    void recordSent() { ++mSent; }
    // An answer, or a loss when its status is TimedOut.
    void recordAnswer(const EchoReply& reply);

    int sent() const { return mSent; }
    int answered() const { return mAnswered; }
    int lost() const { return mLost; }
    // lost / (answered + lost) in percent: probes still out are left out.
    // 0 before any probe has ended.
    double lossPercent() const;

    // Over the answered probes' round trips in milliseconds; nothing before
    // the first answer. The deviation is the population's, not a sample's.
    std::optional<std::uint32_t> last() const { return mLast; }
    std::optional<std::uint32_t> best() const { return mBest; }
    std::optional<std::uint32_t> worst() const { return mWorst; }
    std::optional<double> average() const;
    std::optional<double> standardDeviation() const;

    // Who answered for this hop (the router whose time to live ran out, or
    // the target), each once, in the order first seen.
    const QList<IpAddress>& addresses() const { return mAddresses; }

private:
    int mSent = 0;
    int mAnswered = 0;
    int mLost = 0;
    std::optional<std::uint32_t> mLast;
    std::optional<std::uint32_t> mBest;
    std::optional<std::uint32_t> mWorst;
    // Welford's running mean and sum of squared differences: no sum of
    // squares that loses the deviation to rounding.
    double mMean = 0;
    double mSquares = 0;
    QList<IpAddress> mAddresses;
};
