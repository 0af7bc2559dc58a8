#include "engine/timeproto/timeanswer.h"

#include <algorithm>

namespace {

// 1900-01-01 to 1970-01-01.
constexpr qint64 secondsBeforeUnixEpoch = 2208988800;
// 1970-01-01 to 1990-01-01.
constexpr qint64 firstAcceptedSecond = 631152000;
constexpr qint64 eraLength = qint64(1) << 32;

// Half the elapsed time in whole seconds, a tie going to the even second:
// worked in nanoseconds, so that no fraction is lost before the rounding.
qint64 transitDelay(std::chrono::nanoseconds elapsed)
{
    const qint64 doubled = std::max<qint64>(elapsed.count(), 0);
    constexpr qint64 twoSeconds = 2000000000;
    const qint64 whole = doubled / twoSeconds;
    const qint64 rest = doubled % twoSeconds;
    if (rest > twoSeconds / 2 || (rest == twoSeconds / 2 && whole % 2 == 1))
        return whole + 1;
    return whole;
}

} // namespace

Result<QDateTime, TimeAnswerError> readTimeAnswer(const QByteArray& received, std::chrono::nanoseconds elapsed)
{
    if (received.size() != 4)
        return Failure{TimeAnswerError::NotFourBytes};

    quint32 value = 0;
    for (const char byte : received)
        value = (value << 8) | quint8(byte);
    qint64 since1900 = value;
    if ((value & 0x80000000u) == 0)
        since1900 += eraLength;

    const qint64 unixSeconds = since1900 - secondsBeforeUnixEpoch + transitDelay(elapsed);
    if (unixSeconds < firstAcceptedSecond)
        return Failure{TimeAnswerError::Before1990};
    return QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC);
}
