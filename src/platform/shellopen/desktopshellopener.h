/*
 * Implements ShellOpener through the desktop's own URL handling, without any state.
 */
#pragma once

#include "platform/shellopen/shellopener.h"

class DesktopShellOpener : public ShellOpener
{
public:
    bool open(const QUrl& url) override;
};
