/*
 * Checks how NetworkText turns received bytes into text, in one call to decode and piece by piece
 * through next and finish. The decode table fixes the expected text for UTF-8, for the Latin-1
 * fallback and for control characters. The stream test takes decode as its reference, so it shows
 * only that both ways agree.
 */
#include "core/networktext.h"

#include <QTest>

class TestNetworkText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("showLineEnds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii") << QByteArray("hello") << false << u"hello"_qs;
        QTest::newRow("utf-8") << QByteArray("M\xc3\xbcller") << false << u"M\u00fcller"_qs;
        QTest::newRow("latin-1 when not utf-8") << QByteArray("M\xfcller") << false << u"M\u00fcller"_qs;
        // C0 AF would be a two-byte form of the slash, which UTF-8 forbids, so both bytes are read
        // as Latin-1.
        QTest::newRow("overlong is not utf-8") << QByteArray("\xc0\xaf") << false << u"\u00c0\u00af"_qs;
        // The length 7 is needed because the constructor would otherwise stop at the NUL. Control
        // codes become their symbols at U+2400 plus the code: 1B gives U+241B.
        QTest::newRow("nul and escape inert") << QByteArray("a\0b\x1b[2J", 7) << false << u"a\u2400b\u241b[2J"_qs;
        QTest::newRow("del") << QByteArray("\x7f") << false << u"\u2421"_qs;
        QTest::newRow("tab kept") << QByteArray("a\tb") << true << u"a\tb"_qs;
        QTest::newRow("line ends kept") << QByteArray("a\r\nb") << false << u"a\r\nb"_qs;
        QTest::newRow("line ends shown") << QByteArray("a\r\nb") << true << u"a\u240d\u240ab"_qs;
        // The literal is split because a hex escape would otherwise take in the digit 1.
        QTest::newRow("c1 from utf-8") << QByteArray("\xc2\x9b" "1m") << false << u"\ufffd1m"_qs;
        QTest::newRow("c1 from latin-1") << QByteArray("\x9b" "1m") << false << u"\ufffd1m"_qs;
        QTest::newRow("bom kept") << QByteArray("\xef\xbb\xbfx") << false << u"\ufeffx"_qs;
        QTest::newRow("empty") << QByteArray() << false << QString();
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, showLineEnds);
        QFETCH(QString, expected);
        QCOMPARE(NetworkText::decode(bytes, showLineEnds ? NetworkText::ShowLineEnds : NetworkText::KeepLineEnds),
                 expected);
    }

    // A stream cut at every byte decodes as the whole does.
    void streamCutAnywhere_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("utf-8") << QByteArray("Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x98\x80 end");
        QTest::newRow("latin-1") << QByteArray("caf\xe9 na\xefve");
        // E9 can also open a three-byte UTF-8 sequence, so only the end of the input settles that
        // it is Latin-1.
        QTest::newRow("latin-1 lead at the end") << QByteArray("tout \xe9");
    }
    void streamCutAnywhere()
    {
        QFETCH(QByteArray, bytes);
        // Cuts at 0 and at the full size make one of the two pieces empty.
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
            NetworkText stream;
            QString text = stream.next(bytes.left(cut));
            text += stream.next(bytes.mid(cut));
            text += stream.finish();
            QCOMPARE(text, NetworkText::decode(bytes));
        }
    }
};

QTEST_GUILESS_MAIN(TestNetworkText)
#include "tst_networktext.moc"
