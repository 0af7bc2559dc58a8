#include "platform/osrelease/linuxosrelease.h"

#include <QFile>

#include <utility>

LinuxOsRelease::LinuxOsRelease(QStringList paths)
    : mPaths(std::move(paths))
{
}

std::optional<QByteArray> LinuxOsRelease::text() const
{
    for (const QString& path : mPaths) {
        QFile file(path);
        // A description is a few hundred bytes; more is not one.
        if (file.open(QIODevice::ReadOnly))
            return file.read(64 * 1024);
    }
    return std::nullopt;
}
