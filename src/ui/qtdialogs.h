#pragma once

#include "ui/dialogs.h"

// The platform's own message boxes and file dialog, modal to the active
// window.
class QtDialogs : public Dialogs
{
public:
    MessageResult messageBox(const QString& text, const QString& title, MessageIcon icon,
                             MessageButtons buttons) override;
    std::optional<QString> saveFileName(const SaveFileRequest& request) override;
};
