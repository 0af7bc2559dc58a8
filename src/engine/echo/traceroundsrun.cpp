#include "engine/echo/traceroundsrun.h"

#include "core/runtimeerror.h"
#include "engine/echo/echo.h"

#include <QDeadlineTimer>

#include <algorithm>

TraceRoundsRun::TraceRoundsRun(QObject* owner, IcmpEcho& icmp, const TraceRoundsRequest& request,
                               std::vector<HopStatistics> start)
    : Run(owner)
    , mIcmp(icmp)
    , mRequest(request)
    , mOwner(owner)
    , mHops(std::move(start))
{
    mHops.resize(std::size_t(std::max(request.hops, 0)));
}

void TraceRoundsRun::stop()
{
    requestStop();
    Q_EMIT woken();
}

QCoro::Task<> TraceRoundsRun::exec()
{
    const auto interval = std::max(mRequest.interval, MinimumInterval);
    while (!stopRequested()) {
        const QDeadlineTimer nextRound(interval, Qt::PreciseTimer);
        Q_EMIT roundStarted(++mRounds);
        for (int ttl = 1; ttl <= mRequest.hops; ++ttl)
            probe(ttl);
        while (!stopRequested() && !nextRound.hasExpired()) {
            const bool ownerHere = co_await waitAtMost(std::chrono::milliseconds(nextRound.remainingTime()));
            if (!ownerHere)
                co_return;
        }
    }
    while (mInFlight > 0) {
        const bool ownerHere = co_await waitAtMost(mRequest.timeout);
        if (!ownerHere)
            co_return;
    }
}

QCoro::Task<bool> TraceRoundsRun::waitAtMost(std::chrono::milliseconds limit)
{
    const auto wokenUp = [this](QObject* context, std::function<void()> wake) {
        QObject::connect(this, &TraceRoundsRun::woken, context, std::move(wake));
    };
    const EchoWait::Outcome outcome = co_await EchoWait(mOwner, limit, wokenUp);
    co_return outcome != EchoWait::Outcome::OwnerGone && alive();
}

QCoro::Task<> TraceRoundsRun::probe(int ttl)
{
    // The run goes with the coroutine awaiting exec(), which may end (its
    // owner gone) while this probe is out.
    QPointer<TraceRoundsRun> self(this);
    ++mInFlight;
    mHops[std::size_t(ttl - 1)].recordSent();
    Q_EMIT hopChanged(ttl);
    EchoRequest request;
    request.address = mRequest.target;
    request.ttl = std::uint8_t(ttl);
    request.data = mRequest.data;
    request.timeout = mRequest.timeout;
    EchoReply reply;
    reply.status = EchoStatus::TimedOut;
    try {
        reply = co_await Echo::send(mIcmp, request, mOwner);
    } catch (const RuntimeError&) {
        // The right to send went away: the probe is lost.
    }
    if (!self || !alive())
        co_return;
    --mInFlight;
    mHops[std::size_t(ttl - 1)].recordAnswer(reply);
    Q_EMIT hopChanged(ttl);
    Q_EMIT woken();
}
