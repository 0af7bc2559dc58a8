#pragma once

#include <QUrl>

class ShellOpener
{
public:
    virtual ~ShellOpener() = default;
    // Hands a web address or a mailto: link to the user's default program.
    // Returns at once; false when no program took it.
    virtual bool open(const QUrl& url) = 0;
};
