/*
 * Builds an error from a number and a standard or given description, composing the what() text
 * once, at construction.
 */
#include "core/runtimeerror.h"

RuntimeError::RuntimeError(int number)
    : RuntimeError(number, standardDescription(number))
{
}

// mWhat is built from the members, as the description parameter has been moved from by then.
RuntimeError::RuntimeError(int number, QString description)
    : mNumber(number)
    , mDescription(std::move(description))
    , mWhat(QStringLiteral("Error %1: %2").arg(mNumber).arg(mDescription).toUtf8())
{
}

// The pointer is valid only while this object lives.
const char* RuntimeError::what() const noexcept
{
    return mWhat.constData();
}

QString RuntimeError::standardDescription(int number)
{
    switch (number) {
    case InvalidProcedureCall:
        return QStringLiteral("Invalid procedure call or argument");
    case Overflow:
        return QStringLiteral("Overflow");
    case SubscriptOutOfRange:
        return QStringLiteral("Subscript out of range");
    case DivisionByZero:
        return QStringLiteral("Division by zero");
    case TypeMismatch:
        return QStringLiteral("Type mismatch");
    // Any unlisted number is accepted and gets this general text.
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}
