#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// The DNS message codec of the MX lookup (RFC 1035): the one query it sends
// and the walk of the answer. Pure functions on bytes, so that every
// malformed answer can be tried on them directly.

// The question name in label form, without the closing root label: each
// label as its length byte and its characters. Empty labels (two dots in a
// row, a dot at either end) are written as a length of 0. Nothing for a
// character outside Latin-1 or a label longer than 255.
std::optional<QByteArray> questionName(const QString& name);

// The whole query datagram for the domain's MX records, recursion desired:
// 17 bytes plus the question name. Empty when the domain has no question
// name.
QByteArray buildMxQuery(const QString& domain, quint16 identifier);

// The response code of an answer of at least a header's length (0: no
// error, 2: server failure, 3: no such name, 5: refused).
int responseCode(QByteArrayView answer);

// Whether a datagram is the answer to the query: the same identifier, the
// answer bit set, and the query's question echoed (names compared without
// regard to ASCII letter case, since servers may echo a changed case).
bool isAnswerTo(QByteArrayView answer, QByteArrayView query);

struct MxRecord
{
    quint16 preference = 0;
    QString exchange;
};

struct MxAnswer
{
    enum Outcome {
        Listed,
        // Something in the answer lies outside the datagram or is no valid
        // name: nothing of it is listed.
        Malformed,
        // A name's compression pointers go round in a loop.
        PointerLoop,
    };
    Outcome outcome = Listed;
    // The MX records of the answer section, in answer order; records of
    // other types are skipped.
    QList<MxRecord> records;
};

// Follows this many compression pointers in one name at most; a real name
// needs a few, so more can only be a loop.
constexpr int maxPointerHops = 64;

// Walks the answer section of an answer datagram. An error answer (a
// response code other than 0) lists nothing.
MxAnswer parseMxAnswer(QByteArrayView answer);

// "[Preference = 10] mx.example.org"
QString mxLine(const MxRecord& record);

// The index of the record with the lowest preference, the first of equals;
// -1 when there is none.
qsizetype bestMxRecord(const QList<MxRecord>& records);
