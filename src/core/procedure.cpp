/*
 * Runs each statement in a loop that catches its exceptions and lets handleFailure decide: true
 * means another attempt, false ends the loop. Once mAborted is set, later statements are not
 * started.
 */
#include "core/procedure.h"

#include <optional>

namespace {

// Other standard exceptions share one error number but keep their own text.
RuntimeError asRuntimeError(const std::exception& e)
{
    return RuntimeError(RuntimeError::InvalidProcedureCall, QString::fromUtf8(e.what()));
}

} // namespace

Procedure::Procedure(QString name, Policy policy, ProcedureErrorReporter* reporter)
    : mName(std::move(name))
    , mPolicy(policy)
    , mReporter(reporter)
{
}

bool Procedure::runStatement(const std::function<void()>& statement)
{
    // Copied because a step made inside the statement changes mLine, and a retry must still report
    // this line.
    const int line = mLine;
    while (!mAborted) {
        try {
            statement();
            return true;
        } catch (const RuntimeError& error) {
            if (!handleFailure(error, line))
                break;
        } catch (const std::exception& e) {
            if (!handleFailure(asRuntimeError(e), line))
                break;
        }
    }
    // An ignored failure also leaves the loop, but yields true so that the caller goes on.
    return !mAborted;
}

// The statement is taken by value, so it lives in the coroutine frame across suspensions and
// retries.
QCoro::Task<bool> Procedure::runAwaitableStatement(std::function<QCoro::Task<>()> statement)
{
    const int line = mLine;
    while (!mAborted) {
        // A handler cannot co_await, so the failure is caught here and
        // answered after the catch block.
        std::optional<RuntimeError> failure;
        try {
            co_await statement();
            co_return true;
        } catch (const RuntimeError& error) {
            failure = error;
        } catch (const std::exception& e) {
            failure = asRuntimeError(e);
        }
        if (!handleFailure(*failure, line))
            break;
    }
    co_return !mAborted;
}

bool Procedure::handleFailure(const RuntimeError& error, int line)
{
    // Without a reporter, failures are skipped even under ReportErrors.
    if (mPolicy == IgnoreErrors || !mReporter)
        return false;
    switch (mReporter->reportProcedureError(error, mName, line)) {
    case ErrorAction::Retry:
        return true;
    case ErrorAction::Abort:
        mAborted = true;
        return false;
    case ErrorAction::Ignore:
        return false;
    }
    return false;
}
