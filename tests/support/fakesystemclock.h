#pragma once

#include "platform/clock/systemclock.h"

#include <QDateTime>
#include <QList>

// Records every time it is asked to set and answers with a chosen refusal
// (none by default); the machine's clock is never touched.
class FakeSystemClock : public SystemClock
{
public:
    QCoro::Task<ClockSetResult> setUtc(QDateTime utc) override
    {
        asked << utc;
        if (refusal == ClockSetResult::None)
            set << utc;
        co_return ClockSetResult{refusal, detail};
    }

    ClockSetResult::Refusal refusal = ClockSetResult::None;
    QString detail;
    // Every request, refused or not, and the times that were set.
    QList<QDateTime> asked;
    QList<QDateTime> set;
};
