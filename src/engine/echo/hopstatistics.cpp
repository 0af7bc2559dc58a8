#include "engine/echo/hopstatistics.h"

#include <algorithm>
#include <cmath>

void HopStatistics::recordAnswer(const EchoReply& reply)
{
    if (reply.status == EchoStatus::TimedOut) {
        ++mLost;
        return;
    }
    ++mAnswered;
    const std::uint32_t time = reply.roundTripTime;
    mLast = time;
    mBest = std::min(mBest.value_or(time), time);
    mWorst = std::max(mWorst.value_or(time), time);
    const double delta = time - mMean;
    mMean += delta / mAnswered;
    mSquares += delta * (time - mMean);
    const bool hopAddress = reply.status == EchoStatus::Success || reply.status == EchoStatus::TtlExpiredTransit;
    if (hopAddress && !mAddresses.contains(reply.address))
        mAddresses.append(reply.address);
}

double HopStatistics::lossPercent() const
{
    const int ended = mAnswered + mLost;
    return ended == 0 ? 0.0 : 100.0 * mLost / ended;
}

std::optional<double> HopStatistics::average() const
{
    if (mAnswered == 0)
        return std::nullopt;
    return mMean;
}

std::optional<double> HopStatistics::standardDeviation() const
{
    if (mAnswered == 0)
        return std::nullopt;
    return std::sqrt(mSquares / mAnswered);
}
