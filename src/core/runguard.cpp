/*
 * Sets the running flag on construction and resets it once, from finish() or the destructor,
 * unless the window is gone.
 */
#include "core/runguard.h"

RunGuard::RunGuard(QObject* window, bool& running, std::function<void()> whenDone)
    : mRunning(running)
    , mWhenDone(std::move(whenDone))
{
    mRunning = true;
    mWatch = QObject::connect(window, &QObject::destroyed, window, [destroyed = mDestroyed] { *destroyed = true; });
}

RunGuard::~RunGuard()
{
    finish();
    QObject::disconnect(mWatch);
}

void RunGuard::finish()
{
    if (mFinished || !alive())
        return;
    // Set before mWhenDone runs, so a nested finish() returns at once.
    mFinished = true;
    mRunning = false;
    if (mWhenDone)
        mWhenDone();
}
