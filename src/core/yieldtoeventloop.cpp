#include "core/yieldtoeventloop.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimerEvent>

#include <deque>
#include <utility>
#include <vector>

namespace {

// The timer of the passes, one per application.
class PassTimer : public QObject
{
public:
    using QObject::QObject;

    static PassTimer& instance()
    {
        static QPointer<PassTimer> timer;
        if (!timer)
            timer = new PassTimer(QCoreApplication::instance());
        return *timer;
    }

    void wait(std::coroutine_handle<> waiting)
    {
        mWaiting.push_back(waiting);
        if (mTimerId == 0)
            mTimerId = startTimer(0);
    }

protected:
    void timerEvent(QTimerEvent*) override
    {
        killTimer(std::exchange(mTimerId, 0));
        mReady.insert(mReady.end(), mWaiting.begin(), mWaiting.end());
        mWaiting.clear();
        // One at a time from a member: a coroutine that opens a modal dialog
        // runs a nested event loop, whose next pass goes on with the rest.
        while (!mReady.empty()) {
            const std::coroutine_handle<> next = mReady.front();
            mReady.pop_front();
            next.resume();
        }
    }

private:
    std::vector<std::coroutine_handle<>> mWaiting;
    std::deque<std::coroutine_handle<>> mReady;
    int mTimerId = 0;
};

} // namespace

void EventLoopPass::await_suspend(std::coroutine_handle<> waiting)
{
    PassTimer::instance().wait(waiting);
}
