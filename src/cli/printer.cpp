#include "cli/printer.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

void Printer::record(const QJsonObject& object, const QString& text)
{
    if (json())
        write(mOut, QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
    else
        write(mOut, text.toLocal8Bit() + '\n');
}

void Printer::document(const QJsonValue& value, const QString& text)
{
    if (!json()) {
        write(mOut, text.endsWith(u'\n') || text.isEmpty() ? text.toLocal8Bit() : text.toLocal8Bit() + '\n');
        return;
    }
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    write(mOut, document.toJson(QJsonDocument::Indented));
}

void Printer::jsonText(const QByteArray& document)
{
    if (json())
        write(mOut, document);
}

void Printer::note(const QString& text)
{
    if (!json())
        write(mOut, text.toLocal8Bit() + '\n');
}

void Printer::error(const QString& message)
{
    write(mErr, "halvix: " + message.toLocal8Bit() + '\n');
}

QString Printer::table(const QStringList& headers, const QList<QStringList>& rows)
{
    QList<qsizetype> widths(headers.size());
    for (qsizetype column = 0; column < headers.size(); ++column) {
        widths[column] = headers[column].size();
        for (const QStringList& row : rows)
            widths[column] = std::max(widths[column], row.value(column).size());
    }
    const auto line = [&](const QStringList& cells) {
        QString text;
        for (qsizetype column = 0; column < headers.size(); ++column) {
            const bool last = column == headers.size() - 1;
            text += last ? cells.value(column) : cells.value(column).leftJustified(widths[column] + 2);
        }
        while (text.endsWith(u' '))
            text.chop(1);
        return text;
    };
    QStringList lines{line(headers)};
    for (const QStringList& row : rows)
        lines << line(row);
    return lines.join(u'\n');
}

void Printer::write(std::FILE* stream, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}
