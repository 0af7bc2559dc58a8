#include "core/yieldtoeventloop.h"

#include <QCoroTimer>
#include <chrono>

QCoro::Task<> yieldToEventLoop()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}
