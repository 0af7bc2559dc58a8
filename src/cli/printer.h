#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>

// Writes a command's results: text for a person, or JSON for a program.
// A streaming command writes one record a line as it comes (JSON Lines);
// any other writes one document at its end. Errors go to standard error in
// either form.
class Printer
{
public:
    enum class Format { Text, Json };

    explicit Printer(Format format, std::FILE* out = stdout, std::FILE* err = stderr)
        : mFormat(format)
        , mOut(out)
        , mErr(err)
    {
    }

    bool json() const { return mFormat == Format::Json; }

    // One record of a stream: the object as a JSON line, or the text line.
    void record(const QJsonObject& object, const QString& text);
    // The command's one document: the value as JSON, or the text.
    void document(const QJsonValue& value, const QString& text);
    // A JSON document written by the command itself, for a table too large
    // to build as QJsonObjects first; nothing in text form.
    void jsonText(const QByteArray& json);
    // A line for a person only (a heading, a summary in text form).
    void note(const QString& text);
    // "halvix: " and the message, on standard error.
    void error(const QString& message);

    // Rows in columns as wide as their widest cell, two blanks apart; the
    // last column is not padded.
    static QString table(const QStringList& headers, const QList<QStringList>& rows);

private:
    void write(std::FILE* stream, const QByteArray& bytes);

    Format mFormat;
    std::FILE* mOut;
    std::FILE* mErr;
};
