#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QStringList>
#include <functional>

class QObject;

struct ProcessOutput
{
    // Set when the program could not be started: the system's error number
    // (2 when it is not on the search path).
    int startError = 0;
    // The first bytes of its standard output, at most the limit asked for.
    QByteArray output;
    // The first bytes of its standard error, at most the limit asked for.
    QByteArray errors;
};

// Runs a program directly, never through a shell, with an argument list.
class ProcessRunner
{
public:
    virtual ~ProcessRunner() = default;

    // Starts the program, collects up to maxBytes of its standard output and
    // as much of its standard error (reading on, and dropping the rest, so
    // that a full pipe never stalls it) and finishes when it has exited.
    // onOutput sees each kept chunk of the standard output as it arrives.
    // Destroying the context object kills the program.
    virtual QCoro::Task<ProcessOutput> run(QString program, QStringList arguments, qsizetype maxBytes,
                                           QObject* context,
                                           std::function<void(const QByteArray&)> onOutput = {}) = 0;
};
