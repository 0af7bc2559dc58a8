/*
 * Chooses between a command-line run and the window program. A command-line run returns before any
 * QApplication exists; otherwise the main window is built and started, by the self-test or a plain
 * load, and the event loop runs until the window reports its end.
 */
#include "app/selftest.h"
#include "cli/commandline.h"
#include "core/version.h"
#include "shell/frmmain.h"
#include "platform/linuxplatform.h"
#include "ui/qtdialogs.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // "halvix ping HOST" and the like run without a display.
    if (CommandLine::wanted(argc, argv))
        return CommandLine::run(argc, argv);

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral(HALVIX_APPLICATION_NAME));
    QCoreApplication::setApplicationName(QStringLiteral(HALVIX_APPLICATION_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(HALVIX_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("halvix"));

    LinuxPlatform linux;
    QtDialogs dialogs;
    FrmMain window(linux.platform(), dialogs);
    int exitCode = 0;
    // exitCode is captured by reference, so the value is read when the program ends, after the
    // self-test may have changed it.
    QObject::connect(&window, &FrmMain::programEnded, &app, [&exitCode] { QCoreApplication::exit(exitCode); });
    if (QCoreApplication::arguments().contains(QStringLiteral("--self-test")))
        runSelfTest(window, exitCode);
    else
        window.MDIForm_Load();
    return app.exec();
}
