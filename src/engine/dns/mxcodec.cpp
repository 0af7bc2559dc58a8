/*
 * Builds the MX query, tells whether a datagram answers it, and walks the records of the answer.
 * The walk reads through Reader, where has must be asked before byte or word, since those two
 * check nothing themselves. One method both skips names and reads them, and reports where the walk
 * goes on. Each record's stated data length, once checked, sets the start of the next.
 */
#include "engine/dns/mxcodec.h"

namespace {

constexpr int headerSize = 12;
constexpr quint16 typeMx = 15;
constexpr quint16 classInternet = 1;

// Bounds-checked reads: every offset comes from the datagram itself.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes)
        : mBytes(bytes)
    {
    }

    qsizetype size() const { return mBytes.size(); }
    // Subtracting from the size, rather than adding to the offset, keeps the sum from overflowing;
    // a count above the size makes the right side negative and fails.
    bool has(qsizetype at, qsizetype count) const { return at >= 0 && count >= 0 && at <= size() - count; }
    quint8 byte(qsizetype at) const { return quint8(mBytes[at]); }
    quint16 word(qsizetype at) const { return quint16(byte(at) << 8 | byte(at + 1)); }

    enum class NameResult { Ok, Malformed, Loop };

    // Reads the name at `at`, following pointers anywhere in the datagram.
    // `end` is set past the name as it lies at `at`: past its zero byte, or
    // past the first pointer.
    NameResult name(qsizetype at, QString* text, qsizetype* end) const
    {
        qsizetype p = at;
        int hops = 0;
        bool jumped = false;
        for (;;) {
            if (!has(p, 1))
                return NameResult::Malformed;
            const quint8 length = byte(p);
            if (length == 0) {
                // After a jump p lies elsewhere in the datagram, so end keeps what the first
                // pointer set.
                if (!jumped)
                    *end = p + 1;
                return NameResult::Ok;
            }
            if ((length & 0xC0) == 0xC0) {
                if (!has(p, 2))
                    return NameResult::Malformed;
                if (!jumped)
                    *end = p + 2;
                jumped = true;
                // Pointers may lead forwards or backwards, so only this count ends a loop of them.
                if (++hops > maxPointerHops)
                    return NameResult::Loop;
                // The low 14 bits are an offset from the start of the datagram: C0 0C leads to 12,
                // the first byte after the header.
                p = word(p) & 0x3FFF;
                continue;
            }
            // 0x40 and 0x80 are label types no server sends any more.
            if ((length & 0xC0) != 0 || !has(p + 1, length))
                return NameResult::Malformed;
            // Without text the name is only checked and skipped. A given text must come in empty,
            // since the dot depends on whether it already holds something.
            if (text) {
                if (!text->isEmpty())
                    text->append(QLatin1Char('.'));
                text->append(QLatin1String(mBytes.data() + p + 1, length));
            }
            p += 1 + length;
        }
    }

private:
    QByteArrayView mBytes;
};

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

std::optional<QByteArray> questionName(const QString& name)
{
    QByteArray out;
    QByteArray label;
    const auto close = [&] {
        // The length has to fit the single byte written below.
        if (label.size() > 255)
            return false;
        out.append(char(label.size()));
        out.append(label);
        label.clear();
        return true;
    };
    for (const QChar c : name) {
        if (c.unicode() > 0xFF)
            return std::nullopt;
        if (c != QLatin1Char('.'))
            label.append(char(c.unicode()));
        else if (!close())
            return std::nullopt;
    }
    // The last label has no dot after it and is closed here: "a.bc" becomes 01 61 02 62 63, and an
    // empty name a single 0 byte.
    if (!close())
        return std::nullopt;
    return out;
}

QByteArray buildMxQuery(const QString& domain, quint16 identifier)
{
    const std::optional<QByteArray> name = questionName(domain);
    if (!name)
        return {};
    QByteArray query;
    query.append(char(identifier >> 8)).append(char(identifier & 0xFF));
    // Recursion desired; one question, no other records.
    query.append("\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10);
    query.append(*name);
    // The closing root label, which questionName leaves out.
    query.append('\0');
    // Type MX and class Internet. The length is passed because the first byte is zero and would
    // end a C string at once.
    query.append("\x00\x0F\x00\x01", 4);
    return query;
}

int responseCode(QByteArrayView answer)
{
    // Too short an answer gives 0 as well; parseMxAnswer then reports it as Malformed.
    return answer.size() < headerSize ? 0 : quint8(answer[3]) & 0x0F;
}

bool isAnswerTo(QByteArrayView answer, QByteArrayView query)
{
    // The echoed question lies at the same offsets as in the query, so a shorter datagram cannot
    // match. This check also covers the indexed reads below.
    if (answer.size() < query.size() || query.size() < headerSize)
        return false;
    if (answer[0] != query[0] || answer[1] != query[1])
        return false;
    if (!(quint8(answer[2]) & 0x80))
        return false;
    const Reader reader(answer);
    if (reader.word(4) != 1)
        return false;
    for (qsizetype i = headerSize; i < query.size(); ++i) {
        if (asciiLower(answer[i]) != asciiLower(query[i]))
            return false;
    }
    return true;
}

MxAnswer parseMxAnswer(QByteArrayView answer)
{
    const Reader reader(answer);
    MxAnswer result;
    const auto failed = [](MxAnswer::Outcome outcome) {
        MxAnswer bad;
        bad.outcome = outcome;
        return bad;
    };
    const auto nameFailure = [](Reader::NameResult r) {
        return r == Reader::NameResult::Loop ? MxAnswer::PointerLoop : MxAnswer::Malformed;
    };

    if (!reader.has(0, headerSize))
        return failed(MxAnswer::Malformed);
    // The outcome stays Listed with no records, so only responseCode tells an error from a domain
    // without MX records.
    if ((reader.byte(3) & 0x0F) != 0)
        return result;
    const int questions = reader.word(4);
    int answers = reader.word(6);

    qsizetype p = headerSize;
    for (int i = 0; i < questions; ++i) {
        // The start is passed by value, so p can receive the end as well.
        const Reader::NameResult r = reader.name(p, nullptr, &p);
        if (r != Reader::NameResult::Ok)
            return failed(nameFailure(r));
        // Skips the question's type and class. A position past the end is caught by the bounds
        // check of the next read.
        p += 4;
    }
    for (; answers > 0; --answers) {
        const Reader::NameResult owner = reader.name(p, nullptr, &p);
        if (owner != Reader::NameResult::Ok)
            return failed(nameFailure(owner));
        // Type, class, time to live, data length.
        if (!reader.has(p, 10))
            return failed(MxAnswer::Malformed);
        const quint16 type = reader.word(p);
        const quint16 recordClass = reader.word(p + 2);
        const qsizetype data = p + 10;
        const qsizetype dataEnd = data + reader.word(p + 8);
        if (!reader.has(data, dataEnd - data))
            return failed(MxAnswer::Malformed);
        if (type == typeMx && recordClass == classInternet) {
            // Two bytes of preference and at least one of name.
            if (dataEnd - data < 3)
                return failed(MxAnswer::Malformed);
            MxRecord record;
            record.preference = reader.word(data);
            qsizetype nameEnd = 0;
            const Reader::NameResult r = reader.name(data + 2, &record.exchange, &nameEnd);
            if (r != Reader::NameResult::Ok)
                return failed(nameFailure(r));
            // The name may continue elsewhere through a pointer, but the part lying in the record
            // must end within its data.
            if (nameEnd > dataEnd)
                return failed(MxAnswer::Malformed);
            result.records.append(record);
        }
        // Goes by the stated length, not by what was read, so records of other types need no
        // decoding.
        p = dataEnd;
    }
    return result;
}

QString mxLine(const MxRecord& record)
{
    return QStringLiteral("[Preference = ") + QString::number(record.preference) + QStringLiteral("] ")
        + record.exchange;
}

qsizetype bestMxRecord(const QList<MxRecord>& records)
{
    qsizetype best = -1;
    for (qsizetype i = 0; i < records.size(); ++i) {
        // The strict comparison keeps the earlier of two equals: preferences 20, 10, 10 give index
        // 1.
        if (best < 0 || records[i].preference < records[best].preference)
            best = i;
    }
    return best;
}
