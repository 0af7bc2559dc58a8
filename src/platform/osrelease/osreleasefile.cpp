#include "platform/osrelease/osreleasefile.h"

#include <QStringList>

namespace {

// The file is a list of shell-style assignments: a value stands bare, in
// single quotes (taken as written) or in double quotes (where a backslash
// makes the next character plain).
QString unquote(const QString& raw)
{
    if (raw.isEmpty())
        return raw;
    const QChar quote = raw.front();
    if (quote != QLatin1Char('"') && quote != QLatin1Char('\''))
        return raw;
    QString value;
    for (qsizetype i = 1; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == quote)
            break;
        if (quote == QLatin1Char('"') && c == QLatin1Char('\\') && i + 1 < raw.size())
            value += raw[++i];
        else
            value += c;
    }
    return value;
}

} // namespace

QString osReleasePrettyName(const QByteArray& text)
{
    QString prettyName;
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.startsWith(QLatin1String("PRETTY_NAME=")))
            continue;
        // As in the shell, the last assignment counts.
        prettyName = unquote(trimmed.mid(qsizetype(sizeof("PRETTY_NAME=") - 1)));
    }
    prettyName.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return prettyName.trimmed();
}
