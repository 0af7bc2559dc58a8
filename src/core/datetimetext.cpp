#include "core/datetimetext.h"

#include <QDateTime>
#include <QLocale>

QString currentDateTimeText()
{
    // The text changes once a second, and formatting it in the system's
    // formats costs microseconds: a flood of log lines asks for it tens of
    // thousands of times a second.
    thread_local qint64 shownSecond = -1;
    thread_local QString shown;
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    if (second != shownSecond) {
        const QDateTime now = QDateTime::fromSecsSinceEpoch(second);
        const QLocale locale = QLocale::system();
        QString timeFormat = locale.timeFormat(QLocale::LongFormat);
        timeFormat.remove(QLatin1Char('t'));
        shown = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
            + now.time().toString(timeFormat.trimmed());
        shownSecond = second;
    }
    return shown;
}
