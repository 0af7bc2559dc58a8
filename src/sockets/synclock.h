#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

// What one Time Protocol answer means for the clock: the moment to set, or
// the text that says why the clock stays as it is.
struct SyncClockResult
{
    // UTC, in whole seconds.
    std::optional<QDateTime> time;
    QString refusal;
};

// Reads the four bytes a time server sent, the seconds since 1900-01-01
// 00:00:00 UTC most significant byte first, and adds half the time the
// exchange took (connection up to the server's close), rounded to the
// nearest second with a tie going to the even one.
//
// The four bytes wrap in 2036. A value whose top bit is clear is taken from
// the era that starts then, as servers now send it, so that they cover
// 1968-01-20 03:14:08 to 2104-02-26 09:42:23. A time before 1990 is refused:
// no server has a reason to send one, and setting it would break far more
// than a slow clock.
SyncClockResult SyncClock(const QByteArray& received, std::chrono::nanoseconds elapsed);
