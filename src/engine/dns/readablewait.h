#pragma once

#include <QObject>
#include <chrono>
#include <coroutine>

// One wait for a socket descriptor to become readable, awaited with
// co_await: it ends on the first of the socket turning readable, its time
// limit, or the destruction of its owner (may be null), without an event
// loop of its own.
//
// It is an object of its own rather than an awaited signal: a signal of a
// destroyed sender never resumes its awaiter, so a window closed during the
// wait would leave the query suspended for ever.
class ReadableWait
{
public:
    enum class Outcome { Readable, TimedOut, OwnerGone };

    ReadableWait(int descriptor, std::chrono::milliseconds limit, QObject* owner);
    ~ReadableWait();
    // Movable until it is awaited (the coroutine's promise may move it in):
    // only then does it start to wait.
    ReadableWait(ReadableWait&& other) noexcept
        : mDescriptor(other.mDescriptor)
        , mLimit(other.mLimit)
        , mOwner(other.mOwner)
    {
    }
    ReadableWait& operator=(ReadableWait&&) = delete;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle);
    Outcome await_resume() const noexcept { return mOutcome; }

private:
    class Watch;
    friend class Watch;

    int mDescriptor;
    std::chrono::milliseconds mLimit;
    QObject* mOwner;
    Watch* mWatch = nullptr;
    std::coroutine_handle<> mHandle;
    Outcome mOutcome = Outcome::TimedOut;
};
