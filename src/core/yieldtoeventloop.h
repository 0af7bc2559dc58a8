#pragma once

// moc reads the headers of the classes it compiles and cannot parse the
// standard library's concepts.
#ifndef Q_MOC_RUN
#include <coroutine>
#endif

// One pass of the event loop, awaited: every pending window event runs
// (input, paint, other windows' timers), then the coroutine goes on. Its own
// state may have changed meanwhile (a Stop click, a closed window).
//
// Every coroutine waiting for a pass goes on from one zero-length timer, in
// the order it began to wait: a scan with hundreds of attempts in flight
// costs one timer per pass, not one timer and a coroutine frame per port. A
// coroutine that waits again while the others of its pass go on waits for
// the next pass.
class EventLoopPass
{
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const noexcept {}
};

inline EventLoopPass yieldToEventLoop()
{
    return {};
}

// A pass after which the operation learns whether it may go on: the value
// of co_await is its owner's alive() (a Run, a RunGuard).
template <typename Operation>
class PassThenAlive : public EventLoopPass
{
public:
    explicit PassThenAlive(const Operation& operation)
        : mOperation(operation)
    {
    }
    bool await_resume() const noexcept { return mOperation.alive(); }

private:
    const Operation& mOperation;
};
