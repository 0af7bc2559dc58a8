/*
 * Parses the key=value update file and the versions in it, and decides which addresses count as
 * web addresses. parseUpdateFile() puts each version value through parseProgramVersion(), so a
 * file it returns holds a version that parses. The url and info values are passed on unchecked,
 * which leaves judging the address to isWebAddress().
 */
#include "platform/update/updatefile.h"

#include <QRegularExpression>

std::optional<ProgramVersion> parseProgramVersion(const QString& text)
{
    // Up to nine digits each, so that the numbers always fit.
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,9})\\.([0-9]{1,9})$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return ProgramVersion{match.captured(1).toInt(), match.captured(2).toInt()};
}

std::optional<UpdateFile> parseUpdateFile(const QByteArray& bytes)
{
    UpdateFile file;
    bool hasVersion = false;
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The first equals sign splits the line, so "info=a=b" gives the value "a=b". With no sign
        // (-1) or an empty key (0) the whole file is refused, not just the line.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            return std::nullopt;
        const QString key = line.left(equals).trimmed();
        QString value = line.mid(equals + 1).trimmed();
        // trimmed() only clears the ends; this also drops control characters, such as a tab, from
        // the middle.
        value.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
        if (key == QLatin1String("version")) {
            if (!parseProgramVersion(value))
                return std::nullopt;
            file.version = value;
            hasVersion = true;
        } else if (key == QLatin1String("url")) {
            file.url = value;
        } else if (key == QLatin1String("info")) {
            file.info = value;
        }
        // Other keys belong to later versions of the format.
    }
    if (!hasVersion)
        return std::nullopt;
    return file;
}

bool isWebAddress(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
}
