#include "frmmain.h"
#include "linuxplatform.h"
#include "qtdialogs.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Halvix"));
    QCoreApplication::setApplicationName(QStringLiteral("Halvix"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.35"));
    QGuiApplication::setDesktopFileName(QStringLiteral("halvix"));

    LinuxPlatform linux;
    QtDialogs dialogs;
    FrmMain window(linux.platform(), dialogs);
    QObject::connect(&window, &FrmMain::programEnded, &app, [] { QCoreApplication::exit(0); });
    window.MDIForm_Load();
    return app.exec();
}
