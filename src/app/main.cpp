#include "core/version.h"
#include "shell/frmmain.h"
#include "platform/linuxplatform.h"
#include "ui/qtdialogs.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral(HALVIX_APPLICATION_NAME));
    QCoreApplication::setApplicationName(QStringLiteral(HALVIX_APPLICATION_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(HALVIX_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("halvix"));

    LinuxPlatform linux;
    QtDialogs dialogs;
    FrmMain window(linux.platform(), dialogs);
    QObject::connect(&window, &FrmMain::programEnded, &app, [] { QCoreApplication::exit(0); });
    window.MDIForm_Load();
    return app.exec();
}
