/*
 * Runs programs through QProcess, as a coroutine that keeps no state between runs.
 */
#pragma once

#include "platform/process/processrunner.h"

class QtProcessRunner : public ProcessRunner
{
public:
    QCoro::Task<ProcessOutput> run(QString program, QStringList arguments, qsizetype maxBytes, QObject* context,
                                   std::function<void(const QByteArray&)> onOutput = {}) override;
};
