#include "core/run.h"

#include "core/yieldtoeventloop.h"

Run::Run(QObject* owner)
{
    // Set from destroyed(), not read from a QPointer: a widget's QPointers
    // stay set while its children are destroyed, and a wait owned by one of
    // them (an echo request) ends right then.
    if (owner)
        connect(owner, &QObject::destroyed, this, [this] { mOwnerGone = true; });
}

QCoro::Task<bool> Run::yield()
{
    co_await yieldToEventLoop();
    co_return alive();
}
