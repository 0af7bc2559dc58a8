#include "icmp/hostentry.h"

#include "ui/dialogs.h"

#include <QLineEdit>

bool hostEntered(QLineEdit* host, Dialogs& dialogs)
{
    if (!host->text().isEmpty())
        return true;
    dialogs.messageBox(QStringLiteral("Please enter a domain name."), Dialogs::applicationTitle(),
                       MessageIcon::Critical, MessageButtons::Ok);
    host->setFocus();
    return false;
}
