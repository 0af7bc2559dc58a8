#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The online checker's host list, "List.ini": one host per line, as typed,
// in the system's 8-bit encoding, every line ended by CR LF.
namespace HostList {

// One entry per line; empty lines are skipped, every other line is kept as
// it is (blanks included).
QStringList parse(const QByteArray& bytes);
QByteArray format(const QStringList& entries);

// In the program's folder when it is writable, else in the user's data
// folder.
QString path();
// Puts the list in another folder (tests keep it in a folder of their own).
void setFolder(const QString& folder);

// A missing or unreadable file is an empty list.
QStringList load();
// Replaces the file whole, or leaves it as it was: nothing on success, else
// why it failed.
std::optional<QString> save(const QStringList& entries);

} // namespace HostList
