#pragma once

#include "core/yieldtoeventloop.h"

#include <QCoroTask>
#include <QObject>
#include <QMetaObject>

#include <functional>
#include <memory>

// Marks one long operation of a window as running for as long as the guard
// lives. Every way out of the operation, a co_return in the middle included,
// resets the window's flag and runs its clean-up (a caption put back, a
// button enabled again); when the window itself is gone nothing of it is
// touched.
//
//     if (mRunning)
//         co_return;
//     RunGuard run(this, mRunning, [this] { showIdle(); });
//     ...
//     if (!co_await run.yield())
//         co_return;
//
// After any other co_await, `if (!run.alive()) co_return;` ends the
// operation of a window that was closed meanwhile.
class RunGuard
{
public:
    RunGuard(QObject* window, bool& running, std::function<void()> whenDone = {});
    ~RunGuard();

    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

    bool alive() const { return !*mDestroyed; }

    // Lets pending window events run; false when the window was closed
    // meanwhile.
    [[nodiscard]] PassThenAlive<RunGuard> yield() const { return PassThenAlive<RunGuard>(*this); }

    // Ends the run now: the flag is reset and the clean-up runs once, here
    // rather than when the guard goes.
    void finish();

private:
    // Set by the window's destroyed(), not read from a QPointer: a widget's
    // QPointers stay set while its children are destroyed, and a wait owned
    // by one of them (an echo request) ends right then.
    std::shared_ptr<bool> mDestroyed = std::make_shared<bool>(false);
    QMetaObject::Connection mWatch;
    bool& mRunning;
    std::function<void()> mWhenDone;
    bool mFinished = false;
};
