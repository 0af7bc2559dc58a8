/*
 * Passes the address to QDesktopServices and returns its verdict unchanged.
 */
#include "platform/shellopen/desktopshellopener.h"

#include <QDesktopServices>

bool DesktopShellOpener::open(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
