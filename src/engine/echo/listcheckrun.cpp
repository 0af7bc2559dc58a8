#include "engine/echo/listcheckrun.h"

#include "engine/echo/echosweep.h"
#include "core/yieldtoeventloop.h"

ListCheckRun::ListCheckRun(QObject* owner, const Platform& platform, const ListCheckRequest& request)
    : Run(owner)
    , mPlatform(platform)
    , mRequest(request)
    , mOwner(owner)
{
}

ListCheckRun::~ListCheckRun()
{
    // Later, not now: a wait on one of its probes may be what ended the run.
    if (mSweep)
        mSweep->deleteLater();
}

void ListCheckRun::stop()
{
    requestStop();
    // Every wait on one of its probes ends now, and the check with it.
    delete mSweep.data();
}

QCoro::Task<bool> ListCheckRun::goesOn()
{
    co_await yieldToEventLoop();
    co_return alive() && mSweep;
}

QCoro::Task<bool> ListCheckRun::exec()
{
    // A child of the owner: its requests end with the owner, at once.
    mSweep = new EchoSweep(mPlatform, mRequest.data, mOwner);
    QList<SweepProbe*> probes;
    for (const QString& host : mRequest.hosts)
        probes << (mRequest.canSend ? mSweep->queue(host, false) : nullptr);

    for (int index = 0; index < probes.size(); ++index) {
        const bool checked = co_await check(index, probes[index]);
        if (!checked)
            co_return false;
    }
    delete mSweep.data();
    co_return true;
}

QCoro::Task<bool> ListCheckRun::check(int index, SweepProbe* probe)
{
    Q_EMIT checking(index);
    if (!co_await goesOn())
        co_return false;
    HostAnswer answer;
    if (probe) {
        Q_EMIT awaiting(index);
        const bool answered = co_await mSweep->waitForEcho(probe);
        if (!answered || !alive() || !mSweep)
            co_return false;
        if (probe->lookup && probe->reply)
            answer = probe->reply->status;
    }
    Q_EMIT checked(index, answer);
    if (!co_await goesOn())
        co_return false;
    Q_EMIT hostDone(index);
    co_return true;
}
