#pragma once

#include "platform/linuxplatform.h"
#include "shell/frmmain.h"
#include "ui/qtdialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

// The CPU time this process has used, user and system, in seconds.
inline double processCpuSeconds()
{
    QFile file(QStringLiteral("/proc/self/stat"));
    const QByteArray stat = file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
    // utime and stime, fields 14 and 15, after the parenthesised name.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) / double(::sysconf(_SC_CLK_TCK));
}

// Runs the whole program idle with the bandwidth window open and measures
// the CPU time it takes: its settings in a fresh folder (prepare() writes
// what it needs there first), the window opened half a second in, two
// seconds to settle (fonts, first paints), then `seconds` measured.
// report(window, cpuSeconds, wallSeconds) gets the figures.
template <typename Prepare, typename Report>
int runIdleProgram(QApplication& app, int seconds, Prepare prepare, Report report)
{
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    prepare();
    LinuxPlatform linux;
    QtDialogs dialogs;
    FrmMain window(linux.platform(), dialogs);
    window.MDIForm_Load();
    QTimer::singleShot(500, &window, [&] { window.tools().OpenToolWindow(Tool::FrmBandwidth); });

    double cpuAtStart = 0;
    QElapsedTimer clock;
    QTimer::singleShot(2000, &window, [&] {
        cpuAtStart = processCpuSeconds();
        clock.start();
    });
    // exit(), not quit(): quit() asks the main window to close, and its
    // close sequence refuses the first ask.
    QTimer::singleShot(2000 + seconds * 1000, &app, [] { QCoreApplication::exit(0); });
    app.exec();
    report(window, processCpuSeconds() - cpuAtStart, double(clock.elapsed()) / 1000.0);
    return 0;
}
