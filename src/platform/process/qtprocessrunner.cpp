#include "platform/process/qtprocessrunner.h"

#include <QCoroProcess>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>

QCoro::Task<ProcessOutput> QtProcessRunner::run(QString program, QStringList arguments, qsizetype maxBytes,
                                                QObject* context,
                                                std::function<void(const QByteArray&)> onOutput)
{
    ProcessOutput result;
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        result.startError = ENOENT;
        co_return result;
    }

    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());

    // Adds what still fits of the chunk and returns that part.
    auto keep = [maxBytes](QByteArray& kept, const QByteArray& chunk) {
        const qsizetype room = maxBytes - kept.size();
        if (chunk.isEmpty() || room <= 0)
            return QByteArray();
        const QByteArray fitting = chunk.left(room);
        kept += fitting;
        return fitting;
    };
    auto takeOutput = [&] {
        const QByteArray kept = keep(result.output, process.readAllStandardOutput());
        if (!kept.isEmpty() && onOutput)
            onOutput(kept);
    };
    auto takeErrors = [&] { keep(result.errors, process.readAllStandardError()); };
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, takeOutput);
    QObject::connect(&process, &QProcess::readyReadStandardError, &process, takeErrors);
    // The window that waits is going: the program dies with it, and the wait
    // ends right here (a killed program is reaped in a few milliseconds), so
    // that the run ends with its window instead of waiting for an event loop
    // pass that may never come, at the end of the program.
    if (context)
        QObject::connect(context, &QObject::destroyed, &process, [&process] {
            process.kill();
            process.waitForFinished(1000);
        });

    process.start(QIODevice::ReadOnly);
    if (!co_await qCoro(process).waitForStarted(-1)) {
        result.startError = EACCES;
        co_return result;
    }
    co_await qCoro(process).waitForFinished(-1);
    takeOutput();
    takeErrors();
    co_return result;
}
