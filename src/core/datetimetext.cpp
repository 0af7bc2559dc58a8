#include "core/datetimetext.h"

#include <QDate>
#include <QLocale>
#include <QTime>

QString currentDateTimeText()
{
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    return locale.toString(QDate::currentDate(), QLocale::ShortFormat) + QLatin1Char(' ')
        + QTime::currentTime().toString(timeFormat.trimmed());
}
