#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A strict reader of RFC 4180 text, written apart from the program's writer
// so that a test reads a file back as another program would: fields
// separated by `separator`, every record ended by `lineEnd`, a field in
// double quotes may hold anything with its quotes doubled. Nothing, when the
// text breaks the rules (a bare quote, a record without its end...).
inline std::optional<QList<QStringList>> readDelimited(const QString& text, QChar separator = u',',
                                                       const QString& lineEnd = QStringLiteral("\r\n"))
{
    QList<QStringList> records;
    QStringList record;
    qsizetype i = 0;
    while (i < text.size()) {
        QString field;
        if (text[i] == u'"') {
            ++i;
            for (;;) {
                if (i >= text.size())
                    return std::nullopt;
                if (text[i] == u'"') {
                    if (i + 1 < text.size() && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            while (i < text.size() && text[i] != separator && !QStringView(text).mid(i).startsWith(lineEnd)) {
                if (text[i] == u'"' || text[i] == u'\r' || text[i] == u'\n')
                    return std::nullopt;
                field += text[i++];
            }
        }
        record << field;
        if (i < text.size() && text[i] == separator) {
            ++i;
            continue;
        }
        if (!QStringView(text).mid(i).startsWith(lineEnd))
            return std::nullopt;
        i += lineEnd.size();
        records << record;
        record.clear();
    }
    return records;
}
