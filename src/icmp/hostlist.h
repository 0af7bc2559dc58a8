#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The online checker's host list, "List.ini": one host per line, every line
// ended by CR LF. The file is the user's: a line is kept as the bytes it
// holds, whatever their encoding, so that a load and a save give back the
// lines the user did not touch byte for byte. Entries typed in the editor
// are written as UTF-8.
namespace HostList {

// One entry per line, its bytes as they are (blanks included); empty lines
// are skipped.
QList<QByteArray> parse(const QByteArray& bytes);
QByteArray format(const QList<QByteArray>& lines);
// A line as it is shown and checked: UTF-8 when it is valid UTF-8, else
// one character per byte, with control characters inert.
QString text(const QByteArray& line);

// In the program's folder when it is writable, else in the user's data
// folder.
QString path();
// Puts the list in another folder (tests keep it in a folder of their own).
void setFolder(const QString& folder);

// A missing or unreadable file is an empty list.
QList<QByteArray> load();
// Replaces the file whole, or leaves it as it was: nothing on success, else
// why it failed.
std::optional<QString> save(const QList<QByteArray>& lines);

} // namespace HostList
