#pragma once

#include "core/procedure.h"

#include <QString>
#include <optional>

enum class MessageIcon { None, Information, Exclamation, Critical, Question };
enum class MessageButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MessageResult { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

// The save-file dialog as a window sets it up. The filter is written as
// pairs of description and pattern joined by "|":
// "Text Files (*.txt)|*.txt|All Files (*.*)|*.*".
struct SaveFileRequest
{
    QString title;
    QString filter;
    QString defaultExtension;
    QString fileName;
};

// Every modal dialog of the program goes through here, so that tests can
// answer them.
class Dialogs : public ProcedureErrorReporter
{
public:
    static const QString& applicationTitle();

    virtual MessageResult messageBox(const QString& text, const QString& title, MessageIcon icon,
                                     MessageButtons buttons) = 0;

    // The chosen file name, or nothing when the user cancelled.
    virtual std::optional<QString> saveFileName(const SaveFileRequest& request) = 0;

    // "Error <n>: <description>" CR LF "in <procedure>" CR LF
    // "The error occured at line: <line>", titled "Error", with the critical
    // icon and Abort, Retry, Ignore. Abort also puts the mouse pointer back
    // to the default.
    ErrorAction ShowProcedureError(const RuntimeError& error, const QString& procedure, int line);

    ErrorAction reportProcedureError(const RuntimeError& error, const QString& procedure, int line) override
    {
        return ShowProcedureError(error, procedure, line);
    }
};
