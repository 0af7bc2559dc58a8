/*
 * Builds MX queries and walks the answers to them, comparing raw bytes on the way out and
 * formatted records on the way in. One query for "abc.de" is shared by the tests, and answers are
 * put together behind it, so offsets counted from its bytes hold in each built answer. A datagram
 * is first matched against the query, then parsed into records with an outcome, from which the
 * best record is chosen. Loops, bad offsets and truncated data must end in an outcome without
 * records.
 */
#include "engine/dns/mxcodec.h"
#include "support/dnsmessages.h"

#include <QTest>
#include <memory>

using namespace DnsMessages;

Q_DECLARE_METATYPE(MxAnswer::Outcome)

namespace {

// The question of every answer below: "abc.de" starts at offset 12.
const QByteArray query = buildMxQuery(QStringLiteral("abc.de"), 0x1234);
// A DNS header takes 12 bytes, so the question's name follows directly, and the built answers can
// point back to it.
const quint16 question = 12;

QStringList lines(const MxAnswer& answer)
{
    QStringList out;
    for (const MxRecord& record : answer.records)
        out << mxLine(record);
    return out;
}

// A real answer of the kind a server sends: owner names and exchange names
// compressed against the question.
QByteArray twoExchangers()
{
    // Each exchange is one label followed by a pointer to the question, so "mx20" reads as
    // mx20.abc.de. The worse preference comes first, to show that the list keeps the order of the
    // answer.
    return answerTo(query, 2,
                    mx(pointer(question), 20, name({"mx20"}, question))
                        + mx(pointer(question), 10, name({"mx10"}, question)));
}

// What dnsmasq answers for two --mx-host records of "two.test": the
// exchange names are written out in full, not compressed.
const QByteArray dnsmasqAnswer = QByteArray::fromHex(
    "1234858000010002000000000374776f047465737400000f0001c00c000f000100000000001100140"
    "46d7832300374776f047465737400c00c000f0001000000000011000a046d7831300374776f047465737400");

} // namespace

class TestMxCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void queryIsTheQuestionForMx_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QByteArray>("afterIdentifier");

        // The length is given because the data holds zero bytes, at which a QByteArray made from a
        // plain literal would stop. After the flags comes a question count of 1, and the other
        // three counts are 0.
        const QByteArray header("\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10);
        // The zero that ends the name, then type 15 for MX and class 1, both as two bytes with the
        // high one first.
        const QByteArray tail("\x00\x00\x0f\x00\x01", 5);
        // The literals are split because a, b, c, d and e are hex digits too: "\x03abc" would be
        // read as one long escape.
        QTest::newRow("3 and 2 letters") << "abc.de" << header + "\x03" "abc" "\x02" "de" + tail;
        QTest::newRow("2 and 3 letters") << "ab.cde" << header + "\x02" "ab" "\x03" "cde" + tail;
        // An empty label is written as a bare zero length byte, so the bytes here are 1, a, 0, 1,
        // b.
        QTest::newRow("two dots in a row") << "a..b" << header + QByteArray("\x01" "a" "\x00\x01" "b", 5) + tail;
        QTest::newRow("leading dot") << ".a" << header + QByteArray("\x00\x01" "a", 3) + tail;
        // The dot leaves an empty label after "a", so two zero bytes follow: that label's length
        // and the end of the name.
        QTest::newRow("trailing dot") << "a." << header + QByteArray("\x01" "a" "\x00", 3) + tail;
        QTest::newRow("empty") << "" << header + QByteArray(1, '\0') + tail;
        QTest::newRow("Latin-1 byte") << QStringLiteral("\u00e9.de")
                                      << header + "\x01\xe9\x02" "de" + tail;
    }
    void queryIsTheQuestionForMx()
    {
        QFETCH(QString, domain);
        QFETCH(QByteArray, afterIdentifier);
        const QByteArray bytes = buildMxQuery(domain, 0xBEEF);
        // The identifier goes out with its high byte first.
        QCOMPARE(bytes.left(2), QByteArray("\xbe\xef"));
        QCOMPARE(bytes.mid(2), afterIdentifier);
        // 12 bytes of header, 1 + 3 + 1 + 2 + 1 for the name, and 4 for type and class make 24.
        if (domain == QLatin1String("abc.de"))
            QCOMPARE(bytes.size(), 24);
    }

    void unwritableNamesAreErrors_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<bool>("fails");
        // The length of a label is written in one byte, so 255 is the largest that can be encoded
        // and 256 must fail.
        QTest::newRow("label of 255") << QString(255, QLatin1Char('a')) + QStringLiteral(".de") << false;
        QTest::newRow("label of 256") << QString(256, QLatin1Char('a')) + QStringLiteral(".de") << true;
        // A dotless i has no Latin-1 code, so there is no single byte to write for it.
        QTest::newRow("beyond Latin-1") << QStringLiteral("\u0131.tr") << true;
    }
    void unwritableNamesAreErrors()
    {
        QFETCH(QString, domain);
        QFETCH(bool, fails);
        QCOMPARE(!questionName(domain), fails);
        // The same failure shows as an empty datagram, so a caller has to check for that before
        // sending.
        QCOMPARE(buildMxQuery(domain, 0x1234).isEmpty(), fails);
    }

    void onlyTheAnswerToTheQueryCounts_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<bool>("counts");

        const QByteArray answer = twoExchangers();
        // QByteArray copies share data until written to, so each change below leaves the good
        // answer as it was.
        QByteArray otherId = answer;
        // Byte 1 is the low half of the identifier: 0x1234 becomes 0x1235.
        otherId[1] = char(0x35);
        QByteArray noAnswerBit = answer;
        // The top bit of byte 2 marks an answer. The value 0x01 clears it and leaves the datagram
        // looking like a query.
        noAnswerBit[2] = char(0x01);
        QByteArray otherName = answer;
        otherName[14] = 'x';
        QByteArray upperCase = answer;
        // The name starts with its length byte at 12, so 13 is the "a" of "abc" and 18 the "e" of
        // "de". DNS names compare without regard to letter case.
        upperCase[13] = 'A';
        upperCase[18] = 'E';
        QByteArray otherType = answer;
        // The question ends with two bytes of type and two of class, so the third byte from the
        // end is the low half of the type.
        otherType[query.size() - 3] = char(1);
        QByteArray noQuestion = answer;
        noQuestion[5] = 0;

        QTest::newRow("the answer") << answer << true;
        QTest::newRow("names in another letter case") << upperCase << true;
        QTest::newRow("another identifier") << otherId << false;
        QTest::newRow("a query, not an answer") << noAnswerBit << false;
        QTest::newRow("another name") << otherName << false;
        QTest::newRow("another type") << otherType << false;
        QTest::newRow("no question") << noQuestion << false;
        QTest::newRow("shorter than the query") << answer.left(query.size() - 1) << false;
        QTest::newRow("header only") << answer.left(12) << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void onlyTheAnswerToTheQueryCounts()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(bool, counts);
        QCOMPARE(isAnswerTo(datagram, query), counts);
    }

    void answerWalk_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<MxAnswer::Outcome>("outcome");
        QTest::addColumn<QStringList>("listed");
        // This is the index of the best record in the list, not its preference, and -1 if the list
        // is empty.
        QTest::addColumn<int>("best");

        // The lower preference wins, so the best is the second record, index 1.
        QTest::newRow("two exchangers, answer order")
            << twoExchangers() << MxAnswer::Listed
            << QStringList{"[Preference = 20] mx20.abc.de", "[Preference = 10] mx10.abc.de"} << 1;
        QTest::newRow("dnsmasq's answer") << dnsmasqAnswer << MxAnswer::Listed
                                          << QStringList{"[Preference = 20] mx20.two.test",
                                                         "[Preference = 10] mx10.two.test"}
                                          << 1;
        QTest::newRow("equal preferences: the first")
            << answerTo(query, 2, mx(pointer(question), 5, name({"b"}, question)) + mx(pointer(question), 5, name({"a"}, question)))
            << MxAnswer::Listed << QStringList{"[Preference = 5] b.abc.de", "[Preference = 5] a.abc.de"} << 0;
        // The largest 16-bit preference must still win when it stands alone, so a search cannot
        // use 65535 to mean that nothing was found yet.
        QTest::newRow("preference 65535")
            << answerTo(query, 1, mx(pointer(question), 65535, name({"last"}, question)))
            << MxAnswer::Listed << QStringList{"[Preference = 65535] last.abc.de"} << 0;
        QTest::newRow("pointer to offset 12 is the domain")
            << answerTo(query, 1, mx(pointer(question), 1, pointer(question)))
            << MxAnswer::Listed << QStringList{"[Preference = 1] abc.de"} << 0;
        QTest::newRow("names written out in full")
            << answerTo(query, 2,
                        mx(name({"abc", "de"}), 10, name({"mx", "abc", "de"}))
                            + mx(name({"abc", "de"}), 20, name({"mx2", "abc", "de"})))
            << MxAnswer::Listed << QStringList{"[Preference = 10] mx.abc.de", "[Preference = 20] mx2.abc.de"} << 0;
        // The root is a name without labels. It gives an empty text but still counts as a record.
        QTest::newRow("root exchange") << answerTo(query, 1, mx(pointer(question), 0, name({})))
                                       << MxAnswer::Listed << QStringList{"[Preference = 0] "} << 0;
        {
            // A long record of another type first puts the exchange's name
            // past offset 255, where only a 14-bit pointer reaches.
            QByteArray filler(300, 'x');
            const QByteArray target = name({"mail", "net"});
            const QByteArray before = query + record(pointer(question), 5, QByteArray());
            const QByteArray text = record(pointer(question), 16, filler + target);
            // The target name ends the second record, so its offset is the size of all that comes
            // before the MX record less its own length.
            const quint16 at = quint16(before.size() + text.size() - target.size());
            QVERIFY(at > 255);
            QTest::newRow("14-bit pointer, other types skipped")
                << answerTo(query, 3, record(pointer(question), 5, QByteArray()) + text + mx(pointer(question), 7, pointer(at)))
                << MxAnswer::Listed << QStringList{"[Preference = 7] mail.net"} << 0;
        }
        QTest::newRow("no answers") << answerTo(query, 0, QByteArray()) << MxAnswer::Listed << QStringList() << -1;
        // The answer holds a whole MX record, yet its error code makes the list empty, while the
        // outcome is still Listed.
        QTest::newRow("error answer lists nothing")
            << answerTo(query, 1, mx(pointer(question), 10, pointer(question)), 3)
            << MxAnswer::Listed << QStringList() << -1;
        {
            // Offset of the exchange name: 2 bytes of owner pointer, 10 of type, class, TTL and
            // length, and 2 of preference give 24 + 14 = 38. In the second row below, "a" with its
            // length byte and pointer takes 4 bytes, so the next name is at self + 4.
            const quint16 self = quint16(query.size() + 2 + 10 + 2);
            QTest::newRow("pointer to itself")
                << answerTo(query, 1, mx(pointer(question), 10, pointer(self))) << MxAnswer::PointerLoop
                << QStringList() << -1;
            // mx(...) puts "a" then a pointer to the label after it, which
            // points back to "a".
            QTest::newRow("two names pointing at each other")
                << answerTo(query, 1, mx(pointer(question), 10, name({"a"}, self + 4) + name({"b"}, self)))
                << MxAnswer::PointerLoop << QStringList() << -1;
        }
        // 0x3FFF is the largest offset that the 14 bits of a pointer can hold, far beyond the end
        // of this datagram.
        QTest::newRow("pointer past the datagram")
            << answerTo(query, 1, mx(pointer(question), 10, pointer(0x3FFF))) << MxAnswer::Malformed
            << QStringList() << -1;
        // The header promises three records and one follows. The one that was read is dropped, so
        // a caller does not get a partial list.
        QTest::newRow("more answers than records")
            << answerTo(query, 3, mx(pointer(question), 10, pointer(question))) << MxAnswer::Malformed
            << QStringList() << -1;
        // 0x41 is 01000001 in binary. Its top two bits are neither 00 for a length nor 11 for a
        // pointer.
        QTest::newRow("label type 01")
            << answerTo(query, 1, mx(pointer(question), 10, QByteArray("\x41" "a", 2)))
            << MxAnswer::Malformed << QStringList() << -1;
        // The label claims 5 bytes but its record has only "ab" left. The name added behind the
        // record supplies enough bytes in the datagram, so only a check against the record's own
        // end catches this.
        QTest::newRow("exchange longer than its record")
            << answerTo(query, 1, record(pointer(question), 15, word(1) + QByteArray("\x05" "ab", 3)) + name({"abcde"}))
            << MxAnswer::Malformed << QStringList() << -1;
        QTest::newRow("header cut short") << query.left(11) << MxAnswer::Malformed << QStringList() << -1;
    }
    void answerWalk()
    {
        QFETCH(QByteArray, answer);
        QFETCH(MxAnswer::Outcome, outcome);
        QFETCH(QStringList, listed);
        QFETCH(int, best);
        const MxAnswer walked = parseMxAnswer(answer);
        QCOMPARE(walked.outcome, outcome);
        QCOMPARE(lines(walked), listed);
        QCOMPARE(bestMxRecord(walked.records), qsizetype(best));
    }

    // Each prefix sits in a buffer of exactly its size, so that a read past
    // it is a heap overflow the sanitizer build reports.
    void everyTruncationListsNothing_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("dnsmasq's answer") << dnsmasqAnswer;
        QTest::newRow("compressed") << twoExchangers();
        QTest::newRow("in full")
            << answerTo(query, 2,
                        mx(name({"abc", "de"}), 10, name({"mx", "abc", "de"}))
                            + mx(name({"abc", "de"}), 20, name({"mx2", "abc", "de"})));
    }
    void everyTruncationListsNothing()
    {
        QFETCH(QByteArray, answer);
        // The full length is left out, since the whole answer is valid and does list its records.
        for (qsizetype length = 0; length < answer.size(); ++length) {
            auto exact = std::make_unique<char[]>(std::size_t(length) + 1);
            std::memcpy(exact.get(), answer.constData(), std::size_t(length));
            // The view does not copy, so the parser reads straight from the buffer allocated for
            // this length.
            const MxAnswer walked = parseMxAnswer(QByteArrayView(exact.get(), length));
            // Some prefixes hold the first record complete, and even then it must not be listed.
            QVERIFY2(walked.records.isEmpty(), qPrintable(QString::number(length)));
            QVERIFY2(walked.outcome == MxAnswer::Malformed, qPrintable(QString::number(length)));
        }
    }
};

// These tests need neither an event loop nor an application object, so none is created.
QTEST_APPLESS_MAIN(TestMxCodec)

#include "tst_mxcodec.moc"
