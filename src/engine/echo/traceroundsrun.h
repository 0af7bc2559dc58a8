#pragma once

#include "core/ipaddress.h"
#include "core/run.h"
#include "engine/echo/echorequest.h"
#include "engine/echo/hopstatistics.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>

#include <chrono>
#include <vector>

class IcmpEcho;

// A continuous trace: the hops to probe and how often.
struct TraceRoundsRequest
{
    IpAddress target;
    // Each round probes every time to live from 1 to this.
    int hops = 0;
    QByteArray data;
    // From the start of one round to the start of the next; at least
    // TraceRoundsRun::MinimumInterval.
    std::chrono::milliseconds interval{1000};
    std::chrono::milliseconds timeout = echoTimeout;
};

// Probes every hop of a trace in rounds, and keeps each hop's statistics.
// A round sends all its probes at once and the next round starts one
// interval after it began, whether or not every answer has come: rounds
// overlap when a silent hop holds a probe for its whole time limit. stop()
// starts no further round; exec() returns once every probe out has been
// answered or has timed out.
class TraceRoundsRun : public Run
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds MinimumInterval{100};

    // The statistics start from `start` (a first pass already made), one
    // entry per time to live from 1.
    TraceRoundsRun(QObject* owner, IcmpEcho& icmp, const TraceRoundsRequest& request,
                   std::vector<HopStatistics> start = {});

    // Returns after stop(), once no probe is out; at once when the owner
    // goes.
    QCoro::Task<> exec();
    void stop();

    int rounds() const { return mRounds; }
    // The statistics of the hop at that time to live (1 to hops).
    const HopStatistics& hop(int ttl) const { return mHops.at(std::size_t(ttl - 1)); }

Q_SIGNALS:
    void roundStarted(int round);
    // A probe of the hop left or ended: its statistics changed.
    void hopChanged(int ttl);
    // A probe ended or a stop was asked for: what a wait of exec() ends on.
    void woken();

private:
    QCoro::Task<> probe(int ttl);
    // Waits up to the limit or until woken; false when the owner is gone.
    QCoro::Task<bool> waitAtMost(std::chrono::milliseconds limit);

    IcmpEcho& mIcmp;
    const TraceRoundsRequest mRequest;
    QPointer<QObject> mOwner;
    std::vector<HopStatistics> mHops;
    int mRounds = 0;
    int mInFlight = 0;
};
