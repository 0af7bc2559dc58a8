#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// How bytes that arrive from the network are shown as text, wherever a
// window shows them (a datagram in the listener's log, a whois answer).
//
// The bytes are read as UTF-8 when they are valid UTF-8, else one character
// per byte (Latin-1). What could act on a terminal or a text box stays
// inert: the C0 control characters other than tab, line feed and carriage
// return, and DEL, become their Unicode control pictures (U+2400-U+2421),
// and the C1 characters (U+0080-U+009F) become U+FFFD. A NUL can then
// neither cut a line short nor an escape sequence garble it.
class NetworkText
{
public:
    enum LineEnds {
        // CR and LF stay line ends (a whois answer).
        KeepLineEnds,
        // CR and LF show as control pictures too, so that one piece is one
        // line (a datagram).
        ShowLineEnds,
    };

    // Decodes one whole piece.
    static QString decode(QByteArrayView bytes, LineEnds lineEnds = KeepLineEnds);

    // Decodes a stream piece by piece, as it arrives: a UTF-8 sequence cut
    // between two pieces is held back until its end arrives, so that it is
    // decoded whole. A piece that is not UTF-8 apart from such a cut end is
    // read as Latin-1.
    explicit NetworkText(LineEnds lineEnds = KeepLineEnds);
    QString next(QByteArrayView piece);
    // The bytes still held back, decoded: call it when the stream ends.
    QString finish();

private:
    LineEnds mLineEnds;
    QByteArray mHeld;
};
