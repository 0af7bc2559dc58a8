#pragma once

#include "core/result.h"

#include <QByteArray>
#include <QDateTime>
#include <chrono>

// Why a Time Protocol answer sets no clock.
enum class TimeAnswerError {
    // Not the four bytes of a time.
    NotFourBytes,
    // A time before 1990: no server has a reason to send one, and setting it
    // would break far more than a slow clock.
    Before1990,
};

// The moment a time server's answer names, in UTC and whole seconds.
//
// Reads the four bytes the server sent, the seconds since 1900-01-01
// 00:00:00 UTC most significant byte first, and adds half the time the
// exchange took (connection up to the server's close), rounded to the
// nearest second with a tie going to the even one.
//
// The four bytes wrap in 2036. A value whose top bit is clear is taken from
// the era that starts then, as servers now send it, so that they cover
// 1968-01-20 03:14:08 to 2104-02-26 09:42:23.
Result<QDateTime, TimeAnswerError> readTimeAnswer(const QByteArray& received, std::chrono::nanoseconds elapsed);
