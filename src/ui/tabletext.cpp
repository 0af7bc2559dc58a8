#include "ui/tabletext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

namespace {

QString quoted(const QString& cell)
{
    QString text = cell;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

QString tsvCell(const QString& cell)
{
    static const QRegularExpression needsQuotes(QStringLiteral("[\t\r\n\"]"));
    return cell.contains(needsQuotes) ? quoted(cell) : cell;
}

QString csvCell(const QString& cell)
{
    static const QRegularExpression needsQuotes(QStringLiteral("[,\r\n\"]"));
    const QString safe = csvSafeCell(cell);
    return safe.contains(needsQuotes) ? quoted(safe) : safe;
}

template <typename Cell>
QString joined(const QStringList& cells, QChar separator, Cell cell)
{
    QString line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += separator;
        line += cell(cells[i]);
    }
    return line;
}

QStringList uniqueNames(const QStringList& columns)
{
    QStringList names;
    QSet<QString> taken;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString base = columns[i].isEmpty() ? QStringLiteral("Column %1").arg(i + 1) : columns[i];
        QString name = base;
        for (int n = 2; taken.contains(name); ++n)
            name = base + QStringLiteral(" (%1)").arg(n);
        taken.insert(name);
        names << name;
    }
    return names;
}

// The text as a JSON string, quotes included, escaped as Qt's writer does.
QByteArray jsonString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

QString tabSeparatedText(const TableText& table)
{
    QString text = joined(table.columns, u'\t', tsvCell) + u'\n';
    for (const QStringList& row : table.rows)
        text += joined(row, u'\t', tsvCell) + u'\n';
    return text;
}

QString csvSafeCell(const QString& cell)
{
    static const QRegularExpression plainNumber(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (cell.isEmpty() || !QStringView(u"=+-@\t\r").contains(cell.front()) || plainNumber.match(cell).hasMatch())
        return cell;
    return u'\'' + cell;
}

QByteArray csvBytes(const TableText& table)
{
    QString text = joined(table.columns, u',', csvCell) + QStringLiteral("\r\n");
    for (const QStringList& row : table.rows)
        text += joined(row, u',', csvCell) + QStringLiteral("\r\n");
    return text.toUtf8();
}

QByteArray jsonBytes(const TableText& table)
{
    // Written by hand rather than through QJsonObject, which would sort the
    // keys: a reader sees the columns in the list's order.
    const QStringList names = uniqueNames(table.columns);
    QByteArray bytes = "[";
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        bytes += r == 0 ? "\n    {" : ",\n    {";
        for (qsizetype i = 0; i < names.size(); ++i) {
            bytes += i == 0 ? "\n        " : ",\n        ";
            bytes += jsonString(names[i]) + ": " + jsonString(table.rows[r].value(i));
        }
        bytes += names.isEmpty() ? "}" : "\n    }";
    }
    bytes += table.rows.isEmpty() ? "]\n" : "\n]\n";
    return bytes;
}

QString writeWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk, the size limit) shows
    // in write()'s count: through the buffer, the flush at commit() drops
    // the rest without an error and the file would take the old one's place
    // cut short.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        // A short write sets no error of its own.
        const QString error = file.error() == QFileDevice::NoError
            ? QStringLiteral("Not all of the file could be written.")
            : file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}
