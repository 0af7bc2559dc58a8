#pragma once

#include "ui/dialogs.h"

#include <QList>
#include <deque>

// Records every dialog and answers it from a script: the next queued button
// for a message box (Ok, or the first button of the set, when none is
// queued), the next queued file name for the save dialog (Cancel when none).
//
// With `modal` set, a message box is also shown as the program shows it:
// the platform's modal box, with its own event loop, and a click on the
// scripted button ends it. What the window does while its box is up, and
// where the focus is once the box has gone, is then as for a user.
class ScriptedDialogs : public Dialogs
{
public:
    struct Message
    {
        QString text;
        QString title;
        MessageIcon icon;
        MessageButtons buttons;
    };

    MessageResult messageBox(const QString& text, const QString& title, MessageIcon icon,
                             MessageButtons buttons) override;
    std::optional<QString> saveFileName(const SaveFileRequest& request) override;

    bool modal = false;
    std::deque<MessageResult> answers;
    std::deque<std::optional<QString>> fileNames;

    QList<Message> messages;
    QList<SaveFileRequest> saveRequests;
};
