/*
 * Parses the text of the kernel's network statistics files into counters and counts. The caller
 * reads the file and passes its text. For text they cannot use, snmpGroup() returns nothing and
 * sockstatSockets() -1, while procNetRouteCount() has no failure value and gives 0 for empty text.
 */
#include "platform/protocolstats/procnetstats.h"

#include <QtNumeric>

#include <limits>

namespace {

// Accepts an optional minus and digits of any length, so an unsigned 64-bit counter past the range
// of qint64 passes; empty text and a lone "-" do not.
bool isInteger(const QByteArray& word)
{
    const qsizetype first = word.startsWith('-') ? 1 : 0;
    if (word.size() <= first)
        return false;
    for (qsizetype i = first; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9')
            return false;
    }
    return true;
}

} // namespace

std::optional<MibCounters> snmpGroup(const QByteArray& text, const QByteArray& group)
{
    // The colon belongs to the match: without it "Icmp" would also take the lines of "IcmpMsg".
    const QByteArray prefix = group + ':';
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].startsWith(prefix) || !lines[i + 1].startsWith(prefix))
            continue;
        const QList<QByteArray> names = lines[i].mid(prefix.size()).simplified().split(' ');
        const QList<QByteArray> values = lines[i + 1].mid(prefix.size()).simplified().split(' ');
        if (names.size() != values.size())
            return std::nullopt;
        MibCounters counters;
        for (qsizetype k = 0; k < names.size(); ++k) {
            if (!isInteger(values[k]))
                return std::nullopt;
            counters.insert(QString::fromLatin1(names[k]), QString::fromLatin1(values[k]));
        }
        return counters;
    }
    return std::nullopt;
}

qint64 sockstatSockets(const QByteArray& text, const QByteArray& protocol)
{
    const QByteArray prefix = protocol + ':';
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith(prefix))
            continue;
        const QList<QByteArray> words = line.mid(prefix.size()).simplified().split(' ');
        qint64 total = 0;
        bool any = false;
        for (qsizetype k = 0; k + 1 < words.size(); k += 2) {
            if (words[k] == "inuse" || words[k] == "tw") {
                // A count past what 64 bits hold stays at the largest one.
                bool ok = false;
                const qint64 count = words[k + 1].toLongLong(&ok);
                if (ok && count > 0 && qAddOverflow(total, count, &total))
                    total = std::numeric_limits<qint64>::max();
                // A field was found, so a sum of 0 is returned as a real count and not as -1.
                any = true;
            }
        }
        return any ? total : -1;
    }
    return -1;
}

qint64 procNetRouteCount(const QByteArray& text)
{
    qint64 rows = 0;
    const QList<QByteArray> lines = text.split('\n');
    // Starts past the heading; the empty piece that split() leaves after the last line break is
    // not counted as a row.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines[i].trimmed().isEmpty())
            ++rows;
    }
    return rows;
}
