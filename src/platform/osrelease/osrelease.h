#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The operating system's description, as the os-release file gives it.
class OsRelease
{
public:
    virtual ~OsRelease() = default;
    // The file's text, or nothing when the system has none.
    virtual std::optional<QByteArray> text() const = 0;
};
