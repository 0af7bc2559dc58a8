#include "core/run.h"

Run::Run(QObject* owner)
{
    // Set from destroyed(), not read from a QPointer: a widget's QPointers
    // stay set while its children are destroyed, and a wait owned by one of
    // them (an echo request) ends right then.
    if (owner)
        connect(owner, &QObject::destroyed, this, [this] { mOwnerGone = true; });
}
