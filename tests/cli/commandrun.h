#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QStringList>

// One run of the program's command line, as a script sees it.
struct CommandRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    // The output as one JSON document (an object or an array).
    QJsonDocument json() const { return QJsonDocument::fromJson(out); }
    // The output as JSON Lines, each line an object; an empty object for a
    // line that is none.
    QList<QJsonObject> jsonLines() const
    {
        QList<QJsonObject> lines;
        for (const QByteArray& line : out.split('\n')) {
            if (!line.isEmpty())
                lines << QJsonDocument::fromJson(line).object();
        }
        return lines;
    }
};

// Runs `halvix` (the build's program, or another path) with the arguments and
// waits for it to end, with the test's event loop running meanwhile: its
// servers answer the command.
inline CommandRun runCommand(const QStringList& arguments, const QString& program = QStringLiteral(HALVIX_PROGRAM),
                             int timeLimit = 30000)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeLimit, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    CommandRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
