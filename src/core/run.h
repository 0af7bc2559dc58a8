#pragma once

#include "core/yieldtoeventloop.h"

#include <QCoroTask>
#include <QObject>

// The base of every long operation of a tool (a ping run, a sweep, a trace,
// a scan, a list check, a listen, a sync). The derived class owns the loop,
// its counters and its outputs; the base holds what every loop needs:
//  - the stop request, set by the window's Stop and read by the loop at the
//    top of a pass;
//  - the owner's lifetime: once the window that started the run is
//    destroyed, alive() is false and yield() says so, and the loop returns
//    without touching anything of the window.
//
// A run is a local of the coroutine that awaits it (the window's click
// handler), not a child of the window, so its own state outlives the window
// until its loop has returned:
//
//     PingRun run(this, *mEcho, *platform().resolver, request);
//     connect(&run, &PingRun::replied, this, &FrmPing::showReply);
//     mRun = &run;
//     co_await run.exec();
//
// A run without an owner (a command line) is alive until it ends.
class Run : public QObject
{
    Q_OBJECT

public:
    explicit Run(QObject* owner);

    void requestStop() { mStopRequested = true; }
    bool stopRequested() const { return mStopRequested; }

    bool alive() const { return !mOwnerGone; }

    // One pass of the event loop: pending window events run (a Stop click,
    // input, paint, other windows' timers). False when the owner is gone.
    [[nodiscard]] PassThenAlive<Run> yield() const { return PassThenAlive<Run>(*this); }

private:
    bool mOwnerGone = false;
    bool mStopRequested = false;
};
