/*
 * Stores each dialog request first, then answers at once from the front of a queue, so a test
 * never blocks on a real dialog.
 */
#include "fakes/scripteddialogs.h"

MessageResult ScriptedDialogs::messageBox(const QString& text, const QString& title, MessageIcon icon,
                                          MessageButtons buttons)
{
    messages.append({text, title, icon, buttons});
    // A scripted answer is returned as it is, without a check that the box offers that button.
    if (!answers.empty()) {
        const MessageResult answer = answers.front();
        answers.pop_front();
        return answer;
    }
    switch (buttons) {
    case MessageButtons::AbortRetryIgnore:
        return MessageResult::Abort;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageResult::Yes;
    case MessageButtons::RetryCancel:
        return MessageResult::Retry;
    default:
        return MessageResult::Ok;
    }
}

std::optional<QString> ScriptedDialogs::saveFileName(const SaveFileRequest& request)
{
    saveRequests.append(request);
    if (fileNames.empty())
        return std::nullopt;
    // A queued nullopt cancels this dialog only; later names stay queued.
    const std::optional<QString> name = fileNames.front();
    fileNames.pop_front();
    return name;
}
