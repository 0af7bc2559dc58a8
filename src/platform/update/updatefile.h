#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// A version as (major, minor): "2.35" is (2, 35), newer than "2.4".
struct ProgramVersion
{
    int major = 0;
    int minor = 0;
    auto operator<=>(const ProgramVersion&) const = default;
};
std::optional<ProgramVersion> parseProgramVersion(const QString& text);

// The update file: lines of key=value, see README.md.
struct UpdateFile
{
    QString version;
    QString url;
    QString info;
};
std::optional<UpdateFile> parseUpdateFile(const QByteArray& bytes);

// Whether an address from outside may be handed to the browser.
bool isWebAddress(const QUrl& url);
