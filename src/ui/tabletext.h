#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A list's rows as the cell texts a user sees, under its column names, and
// the forms they leave the program in.
struct TableText
{
    QStringList columns;
    QList<QStringList> rows;
};

// The header line, then one line per row, cells separated by tabs, each line
// ended by LF: what a spreadsheet or a ticket takes from the clipboard. A
// cell holding a tab, a line break or a double quote is quoted as in CSV, so
// that a spreadsheet pastes it back as one cell; every other cell is exact.
QString tabSeparatedText(const TableText& table);

// RFC 4180: the header record, then one record per row, fields separated by
// commas, every record ended by CR LF, UTF-8 without a byte order mark. A
// field holding a comma, a double quote, CR or LF is enclosed in double
// quotes, its quotes doubled.
//
// A spreadsheet opening the file runs a cell that starts with = + - or @
// (and, in some, tab or CR) as a formula, which can fetch addresses or
// start programs: host names and whois texts come from outside. Such a cell
// is written with a single quote in front, which the spreadsheet shows as
// text, unless the whole cell is a plain number ("-5", "+1.5e3").
QByteArray csvBytes(const TableText& table);

// The cell as csvBytes() writes it, before quoting.
QString csvSafeCell(const QString& cell);

// A JSON array with one object per row, keyed by the column names, every
// value the cell's text exactly, in UTF-8. An empty column name becomes
// "Column <n>"; a name used twice gets " (2)", " (3)"... after it.
QByteArray jsonBytes(const TableText& table);

// Replaces the file with the bytes, whole or not at all: the bytes go to a
// new file beside it, which takes the old one's place only once all of it
// is written. On failure the old file is left as it was and the system's
// words for the failure are returned.
QString writeWholeFile(const QString& path, const QByteArray& bytes);
