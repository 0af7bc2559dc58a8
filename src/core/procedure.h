#pragma once

#include "core/runtimeerror.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <type_traits>

enum class ErrorAction { Abort, Retry, Ignore };

// Answers a failed statement of a reporting procedure (the Abort, Retry,
// Ignore dialog in the program, a scripted answer in tests).
class ProcedureErrorReporter
{
public:
    virtual ~ProcedureErrorReporter() = default;
    virtual ErrorAction reportProcedureError(const RuntimeError& error, const QString& procedure, int line) = 0;
};

// Runs the statements of a named procedure one after another under one of
// the two error policies:
//   ReportErrors  a failing statement is reported with its procedure name and
//                 1-based line; Abort ends the procedure, Retry runs the
//                 statement again, Ignore goes on with the next one;
//   IgnoreErrors  a failing statement is skipped silently.
//
//   Procedure proc(u"Form_Load"_s, Procedure::ReportErrors, &dialogs);
//   if (!proc.step([&] { ... })) return;                             // line 1
//   if (!co_await proc.step([&]() -> QCoro::Task<> { ... })) co_return; // line 2
//
// step() numbers the statements in call order; step(line, ...) names the line
// itself, for statements inside loops.
class Procedure
{
public:
    enum Policy { ReportErrors, IgnoreErrors };

    Procedure(QString name, Policy policy, ProcedureErrorReporter* reporter = nullptr);

    const QString& name() const { return mName; }
    bool aborted() const { return mAborted; }

    // A plain statement: returns false once the procedure is aborted.
    // An awaitable statement (a callable returning QCoro::Task<>): returns a
    // task that yields false once the procedure is aborted.
    template <typename Statement>
    auto step(Statement&& statement)
    {
        return step(mLine + 1, std::forward<Statement>(statement));
    }

    template <typename Statement>
    auto step(int line, Statement&& statement)
    {
        mLine = line;
        if constexpr (std::is_void_v<std::invoke_result_t<Statement&>>)
            return runStatement(std::function<void()>(std::forward<Statement>(statement)));
        else
            return runAwaitableStatement(std::function<QCoro::Task<>()>(std::forward<Statement>(statement)));
    }

private:
    bool runStatement(const std::function<void()>& statement);
    QCoro::Task<bool> runAwaitableStatement(std::function<QCoro::Task<>()> statement);

    // What to do after a statement failed: true to run it again.
    bool handleFailure(const RuntimeError& error, int line);

    QString mName;
    Policy mPolicy;
    ProcedureErrorReporter* mReporter;
    int mLine = 0;
    bool mAborted = false;
};
