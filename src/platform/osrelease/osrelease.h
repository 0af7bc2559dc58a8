#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The operating system's description, as the os-release file gives it.
class OsRelease
{
public:
    virtual ~OsRelease() = default;
    // The file's text, or nothing when the system has none.
    virtual std::optional<QByteArray> text() const = 0;
};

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

// The value of PRETTY_NAME in os-release text, unquoted, with its escapes
// resolved and control characters dropped; empty when there is none.
QString osReleasePrettyName(const QByteArray& text);
