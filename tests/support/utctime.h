#pragma once

#include <QDateTime>

// A moment in UTC written as ISO 8601 ("2010-08-01T14:15:28").
inline QDateTime utc(const char* isoText)
{
    QDateTime time = QDateTime::fromString(QLatin1String(isoText), Qt::ISODate);
    time.setTimeSpec(Qt::UTC);
    return time;
}
