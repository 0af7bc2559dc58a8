#include "engine/dns/readablewait.h"

#include <QSocketNotifier>
#include <QTimer>
#include <utility>

// Lives as a child of the owner while the wait runs, so that the owner's
// destruction ends the wait.
class ReadableWait::Watch final : public QObject
{
public:
    Watch(ReadableWait& wait)
        : QObject(wait.mOwner)
        , mWait(&wait)
        , mNotifier(wait.mDescriptor, QSocketNotifier::Read)
    {
        QObject::connect(&mNotifier, &QSocketNotifier::activated, this, [this] { end(Outcome::Readable); });
        mTimer.setTimerType(Qt::PreciseTimer);
        mTimer.setSingleShot(true);
        QObject::connect(&mTimer, &QTimer::timeout, this, [this] { end(Outcome::TimedOut); });
        mTimer.start(wait.mLimit);
    }
    ~Watch() override
    {
        if (mWait)
            end(Outcome::OwnerGone);
    }

    // Resumes the awaiting coroutine once; later calls do nothing.
    void end(Outcome outcome)
    {
        ReadableWait* wait = std::exchange(mWait, nullptr);
        if (!wait)
            return;
        quiet();
        wait->mOutcome = outcome;
        wait->mHandle.resume();
    }

    // The wait is over or gone: wakes nothing more, and goes once the
    // event loop is back (it may be in one of its own slots now).
    void release()
    {
        mWait = nullptr;
        quiet();
        deleteLater();
    }

private:
    void quiet()
    {
        mTimer.stop();
        mNotifier.setEnabled(false);
    }

    ReadableWait* mWait;
    QSocketNotifier mNotifier;
    QTimer mTimer;
};

ReadableWait::ReadableWait(int descriptor, std::chrono::milliseconds limit, QObject* owner)
    : mDescriptor(descriptor)
    , mLimit(limit)
    , mOwner(owner)
{
}

ReadableWait::~ReadableWait()
{
    // A watch ended by its owner's destruction is being deleted already.
    if (mWatch && mOutcome != Outcome::OwnerGone)
        mWatch->release();
}

void ReadableWait::await_suspend(std::coroutine_handle<> handle)
{
    mHandle = handle;
    mWatch = new Watch(*this);
}
