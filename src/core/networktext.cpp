#include "core/networktext.h"

#include <QStringDecoder>

namespace {

// A sequence's length from its lead byte, or 0 for a byte that leads none.
int utf8SequenceLength(uchar lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// How many bytes at the end of the piece begin a UTF-8 sequence that the
// piece cuts short (0 to 3).
qsizetype cutSequenceLength(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = uchar(bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for the lead
        const int length = utf8SequenceLength(byte);
        return length > back ? back : 0;
    }
    return 0;
}

QString toText(QByteArrayView bytes)
{
    // A byte order mark is kept as a character: nothing is dropped.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes.data(), bytes.size());
    return text;
}

QString makeInert(QString text, NetworkText::LineEnds lineEnds)
{
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        const bool lineEnd = u == u'\r' || u == u'\n';
        if (u < 0x20 && u != u'\t' && !(lineEnd && lineEnds == NetworkText::KeepLineEnds))
            c = QChar(char16_t(0x2400 + u));
        else if (u == 0x7F)
            c = QChar(char16_t(0x2421));
        else if (u >= 0x80 && u <= 0x9F)
            c = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

} // namespace

QString NetworkText::decode(QByteArrayView bytes, LineEnds lineEnds)
{
    return makeInert(toText(bytes), lineEnds);
}

NetworkText::NetworkText(LineEnds lineEnds)
    : mLineEnds(lineEnds)
{
}

QString NetworkText::next(QByteArrayView piece)
{
    QByteArray bytes = mHeld + piece.toByteArray();
    const qsizetype cut = cutSequenceLength(bytes);
    mHeld = bytes.right(cut);
    bytes.chop(cut);
    return decode(bytes, mLineEnds);
}

QString NetworkText::finish()
{
    QString text = decode(mHeld, mLineEnds);
    mHeld.clear();
    return text;
}
