#include "engine/echo/sweeprun.h"

#include "engine/echo/echosweep.h"

#include <algorithm>

SweepRun::SweepRun(QObject* owner, const Platform& platform, const SweepRequest& request)
    : Run(owner)
    , mPlatform(platform)
    , mRequest(request)
    , mOwner(owner)
{
}

SweepRun::~SweepRun()
{
    // Later, not now: a wait on one of its probes may be what ended the run.
    if (mSweep)
        mSweep->deleteLater();
}

void SweepRun::stop()
{
    requestStop();
    if (mSweep)
        mSweep->deleteLater();
    mSweep = nullptr;
    mProbes.clear();
}

QCoro::Task<> SweepRun::exec()
{
    if (!co_await yield())
        co_return;
    Q_EMIT started();
    if (!co_await yield())
        co_return;
    Q_EMIT foundChanged(mFound);
    if (!co_await yield())
        co_return;
    if (!co_await yield())
        co_return;
    mNumber = mRequest.first;
    if (!co_await yield())
        co_return;
    Q_EMIT scanning(address());
    Q_EMIT opening();
    // A child of the owner: its requests end with the owner, at once.
    mSweep = new EchoSweep(mPlatform, mRequest.data, mOwner);
    mSweptPrefix = mRequest.prefix;

    while (mNumber <= std::min(255.0, mRequest.last) && !stopRequested()) {
        sendAhead();
        // Awaited apart: g++ 12 resumes a frame it has not set up when a
        // co_await is followed by two more conditions in one expression.
        const bool pinged = co_await ping();
        if (!pinged || !alive() || stopRequested())
            break;
        if (!co_await yield() || stopRequested())
            break;
        if (mRequest.resolveNames) {
            const bool resolved = co_await resolve();
            if (!resolved || !alive() || stopRequested())
                break;
            if (!co_await yield() || stopRequested())
                break;
        }
        if (!co_await yield() || stopRequested())
            break;
        Q_EMIT addressesDone(++mDone);
        ++mNumber;
        if (!co_await yield() || stopRequested())
            break;
        Q_EMIT scanning(address());
        if (!co_await yield())
            break;
    }
}

void SweepRun::sendAhead()
{
    if (mRequest.prefix != mSweptPrefix)
        return;
    const int last = std::min(255, int(mRequest.last));
    for (int n = mNumber; n <= last; ++n)
        probeFor(mRequest.prefix + u'.' + QString::number(n));
}

SweepProbe* SweepRun::probeFor(const QString& address)
{
    // Only a dotted address is ever sent: a prefix holding a word makes no
    // name to look up.
    if (!mSweep || !Ipv4Address::parse(address))
        return nullptr;
    if (SweepProbe* probe = mProbes.value(address))
        return probe;
    SweepProbe* probe = mSweep->queue(address, mRequest.resolveNames);
    mProbes.insert(address, probe);
    return probe;
}

QCoro::Task<bool> SweepRun::ping()
{
    const QString host = address();
    SweepProbe* probe = probeFor(host);
    if (!probe)
        co_return true;
    const bool answered = co_await mSweep->waitForEcho(probe);
    if (!answered || !alive() || stopRequested())
        co_return false;
    const std::optional<EchoReply>& reply = probe->reply;
    if (reply && reply->status == EchoStatus::Success) {
        Q_EMIT replied(host, int(reply->roundTripTime));
        Q_EMIT foundChanged(++mFound);
    }
    co_return true;
}

QCoro::Task<bool> SweepRun::resolve()
{
    const QString host = address();
    QString name;
    if (SweepProbe* probe = probeFor(host)) {
        const bool looked = co_await mSweep->waitForName(probe);
        if (!looked || !alive() || stopRequested())
            co_return false;
        name = probe->name;
    }
    Q_EMIT named(host, name);
    co_return true;
}
