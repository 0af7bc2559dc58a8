#pragma once

#include "ui/dialogs.h"

#include <QList>
#include <deque>

// Records every dialog and answers it from a script: the next queued button
// for a message box (Ok, or the first button of the set, when none is
// queued), the next queued file name for the save dialog (Cancel when none).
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

    std::deque<MessageResult> answers;
    std::deque<std::optional<QString>> fileNames;

    QList<Message> messages;
    QList<SaveFileRequest> saveRequests;
};
