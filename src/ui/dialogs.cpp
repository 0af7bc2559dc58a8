#include "ui/dialogs.h"

#include "core/version.h"

#include <QApplication>

const QString& Dialogs::applicationTitle()
{
    static const QString title = QStringLiteral(HALVIX_APPLICATION_NAME);
    return title;
}

ErrorAction Dialogs::ShowProcedureError(const RuntimeError& error, const QString& procedure, int line)
{
    const QString text = QStringLiteral("Error %1: %2\r\nin %3\r\nThe error occured at line: %4")
                             .arg(error.number())
                             .arg(error.description(), procedure)
                             .arg(line);
    switch (messageBox(text, QStringLiteral("Error"), MessageIcon::Critical, MessageButtons::AbortRetryIgnore)) {
    case MessageResult::Retry:
        return ErrorAction::Retry;
    case MessageResult::Ignore:
        return ErrorAction::Ignore;
    default:
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        return ErrorAction::Abort;
    }
}
