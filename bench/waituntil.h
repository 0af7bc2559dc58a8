#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

// Runs the event loop until the condition holds, testing it every 10 ms: a
// benchmark drives a window as the program's own loop would.
template <typename Condition>
void waitUntil(Condition condition)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    poll.start(10);
    loop.exec();
}
