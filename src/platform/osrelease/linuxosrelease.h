#pragma once

#include "platform/osrelease/osrelease.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Reads the first of the files that exists: /etc/os-release, then the
// vendor's copy in /usr/lib.
class LinuxOsRelease : public OsRelease
{
public:
    explicit LinuxOsRelease(QStringList paths = {QStringLiteral("/etc/os-release"),
                                                 QStringLiteral("/usr/lib/os-release")});
    std::optional<QByteArray> text() const override;

private:
    QStringList mPaths;
};
