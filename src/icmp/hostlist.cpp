#include "icmp/hostlist.h"

#include "core/networktext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

namespace {

QString& folderOverride()
{
    static QString folder;
    return folder;
}

QString folder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (QFileInfo(programFolder).isWritable())
        return programFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace

namespace HostList {

QList<QByteArray> parse(const QByteArray& bytes)
{
    QList<QByteArray> entries;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        if (end > start)
            entries << bytes.mid(start, end - start);
        // CR LF ends one line, as does a CR or an LF of its own.
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return entries;
}

QByteArray format(const QList<QByteArray>& lines)
{
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

QString text(const QByteArray& line)
{
    return NetworkText::decode(line, NetworkText::ShowLineEnds);
}

QString path()
{
    return folder() + QStringLiteral("/List.ini");
}

void setFolder(const QString& folder)
{
    folderOverride() = folder;
}

QList<QByteArray> load()
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

std::optional<QString> save(const QList<QByteArray>& lines)
{
    QDir().mkpath(folder());
    QSaveFile file(path());
    // Unbuffered, so that a short write (a full disk, a file-size limit) is
    // seen here: commit() would rename the truncated file into place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    const QByteArray bytes = format(lines);
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        const QString reason = written < 0 ? file.errorString() : QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace HostList
