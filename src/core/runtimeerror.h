/*
 * An exception that carries a number and a description, plus both joined as UTF-8 bytes for
 * what().
 */
#pragma once

#include <QString>
#include <exception>

// A failure with the number and text the error dialog shows.
class RuntimeError : public std::exception
{
public:
    enum Number {
        InvalidProcedureCall = 5,
        Overflow = 6,
        SubscriptOutOfRange = 9,
        DivisionByZero = 11,
        TypeMismatch = 13,
    };

    explicit RuntimeError(int number);
    RuntimeError(int number, QString description);

    int number() const { return mNumber; }
    const QString& description() const { return mDescription; }
    const char* what() const noexcept override;

    static QString standardDescription(int number);

private:
    int mNumber;
    QString mDescription;
    // Must stay declared after mNumber and mDescription: members are initialized in declaration
    // order, and this one reads both.
    QByteArray mWhat;
};
