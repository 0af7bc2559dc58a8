/*
 * Checks number and IPv4 address conversions against tables of input and expected result: lenient
 * and strict reading of numbers, formatting by pattern, rounding, error texts and dotted
 * addresses. Qt Test runs a test once for each row that the _data slot of the same name adds. The
 * default QLocale is state shared by all tests: initTestCase sets it before the first one, and
 * formatNumberUsesLocaleSeparators switches it and sets it back.
 */
#include "core/ipv4address.h"
#include "core/leadingnumber.h"
#include "core/numberconversion.h"
#include "core/numberformat.h"
#include "core/runtimeerror.h"

#include <QLocale>
#include <QTest>

class TestNumbers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The formatted texts expected below use a comma for groups and a point for decimals, so the
    // locale of the machine must not decide.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Reading skips blanks in front and stops at the first character that cannot continue the
    // number; what was read until then counts, so 21abc gives 21 and 1.2.3 gives 1.2. Text without
    // a number gives 0 rather than an error, unlike textToInt16 and textToInt32.
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("plain") << "80" << 80.0;
        QTest::newRow("blanks before") << "   443" << 443.0;
        QTest::newRow("stops at letter") << "21abc" << 21.0;
        QTest::newRow("stops at inner blank") << "1 2" << 1.0;
        QTest::newRow("sign") << "-5" << -5.0;
        QTest::newRow("plus sign") << "+7" << 7.0;
        QTest::newRow("decimal") << "2.5" << 2.5;
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters only") << "abc" << 0.0;
        QTest::newRow("sign only") << "-" << 0.0;
        QTest::newRow("leading zeros") << "00080" << 80.0;
        QTest::newRow("beyond 16 bits") << "65535" << 65535.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(LeadingNumber(text), expected);
    }

    // A 0 in the pattern stands for a digit that is printed even when it is not needed, a # for
    // one printed only when it is. The pattern sets no upper limit: 100 with 00 stays 100, and
    // 1234.5 with 00.00 gives 1234.50.
    void formatNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("00 pads") << 1.0 << "00" << "01";
        QTest::newRow("00 wider") << 100.0 << "00" << "100";
        QTest::newRow("00000 port") << 80.0 << "00000" << "00080";
        QTest::newRow("00000 top port") << 65535.0 << "00000" << "65535";
        QTest::newRow("00.00 rounds") << 3.14159 << "00.00" << "03.14";
        // 0.125 is exact in binary, so this is a true tie. It goes up to 00.13, where half to even
        // would give 00.12.
        QTest::newRow("00.00 half up") << 0.125 << "00.00" << "00.13";
        QTest::newRow("00.00 zero") << 0.0 << "00.00" << "00.00";
        QTest::newRow("00.00 big") << 1234.5 << "00.00" << "1234.50";
        QTest::newRow("##0 zero") << 0.0 << "###,###,###,##0" << "0";
        QTest::newRow("##0 groups") << 1234567.0 << "###,###,###,##0" << "1,234,567";
        // With no 0 in the pattern a zero has no digit to print, so the text is empty; the ##0 row
        // above prints 0. The next row shows that rounding comes first: 0.4 becomes 0 and then
        // nothing.
        QTest::newRow("### zero is empty") << 0.0 << "###,###,###,###" << "";
        QTest::newRow("### small rounds to empty") << 0.4 << "###,###,###,###" << "";
        QTest::newRow("### rounds half away") << 2.5 << "###,###,###,###" << "3";
        QTest::newRow("### groups") << 16777214.0 << "###,###,###,###" << "16,777,214";
        QTest::newRow("### negative") << -1.0 << "###,###,###,###" << "-1";
        QTest::newRow("### three digits") << 254.0 << "###,###,###,###" << "254";
        // The value lies above 2147483647, so going through a signed 32-bit integer would break
        // this row.
        QTest::newRow("### beyond 32 bits") << 4294967294.0 << "###,###,###,###" << "4,294,967,294";
    }
    void formatNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        // The leading :: is needed, since inside the class the plain name means the test slot,
        // which takes no arguments.
        QCOMPARE(::formatNumber(value, pattern), expected);
    }

    void formatNumberUsesLocaleSeparators()
    {
        // German swaps the two separators, so a fixed comma or point in the formatting would show
        // here.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(::formatNumber(1234567.0, QStringLiteral("###,###,###,###")), QStringLiteral("1.234.567"));
        QCOMPARE(::formatNumber(3.5, QStringLiteral("00.00")), QStringLiteral("03,50"));
        // The default locale holds for the whole process, and the tests that follow expect the US
        // one.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Only ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.4 and 2.6 go to the
    // nearest whole number. formatNumber differs, as it turns 2.5 into 3.
    void roundHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("0.5") << 0.5 << 0.0;
        QTest::newRow("1.5") << 1.5 << 2.0;
        QTest::newRow("2.5") << 2.5 << 2.0;
        QTest::newRow("3.5") << 3.5 << 4.0;
        QTest::newRow("-2.5") << -2.5 << -2.0;
        QTest::newRow("2.4") << 2.4 << 2.0;
        QTest::newRow("2.6") << 2.6 << 3.0;
        QTest::newRow("whole") << 7.0 << 7.0;
    }
    void roundHalfEven()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(::roundHalfEven(value), expected);
    }

    void textToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("int16");    // the value, or -(error number) - 100000
        QTest::addColumn<qint64>("int32");
        // Error 13 is coded as -100000 - 13 and error 6 as -100000 - 6. Both lie outside the
        // 16-bit range, so no int16 result can pass for an error; they would fit an int32, but no
        // row converts to such a value.
        const int typeMismatch = -100013;
        const int overflow = -100006;
        QTest::newRow("zero") << "0" << 0 << qint64(0);
        QTest::newRow("one") << "1" << 1 << qint64(1);
        QTest::newRow("blanks") << "  12 " << 12 << qint64(12);
        QTest::newRow("negative") << "-32768" << -32768 << qint64(-32768);
        QTest::newRow("int16 top") << "32767" << 32767 << qint64(32767);
        // One past the 16-bit top: textToInt16 must report an overflow while textToInt32 still
        // returns the value.
        QTest::newRow("int16 overflow") << "32768" << overflow << qint64(32768);
        QTest::newRow("99999") << "99999" << overflow << qint64(99999);
        QTest::newRow("half to even down") << "2.5" << 2 << qint64(2);
        QTest::newRow("half to even up") << "3.5" << 4 << qint64(4);
        QTest::newRow("int32 top") << "2147483647" << overflow << qint64(2147483647);
        QTest::newRow("int32 overflow") << "2147483648" << overflow << qint64(overflow);
        QTest::newRow("letters") << "abc" << typeMismatch << qint64(typeMismatch);
        // Here the whole text has to be a number. Empty text and 12x are type mismatches, though
        // LeadingNumber reads empty text as 0 and stops quietly at a letter.
        QTest::newRow("empty") << "" << typeMismatch << qint64(typeMismatch);
        QTest::newRow("trailing junk") << "12x" << typeMismatch << qint64(typeMismatch);
    }
    void textToInt()
    {
        QFETCH(QString, text);
        QFETCH(int, int16);
        QFETCH(qint64, int32);
        // Folds both endings of a conversion into one number, so that a single QCOMPARE covers
        // value and error alike: 99999 as int16 throws error 6 and yields -100006. The stated
        // return type lets the two return statements differ in type. An exception of another type
        // is not caught here and fails the test.
        auto outcome = [](auto convert) -> qint64 {
            try {
                return convert();
            } catch (const RuntimeError& e) {
                return -100000 - e.number();
            }
        };
        QCOMPARE(outcome([&] { return qint64(textToInt16(text)); }), qint64(int16));
        QCOMPARE(outcome([&] { return qint64(textToInt32(text)); }), int32);
    }

    // Numbers 6 and 13 are the ones the textToInt rows rely on.
    void runtimeErrorTexts()
    {
        QCOMPARE(RuntimeError(6).description(), QStringLiteral("Overflow"));
        QCOMPARE(RuntimeError(13).description(), QStringLiteral("Type mismatch"));
        QCOMPARE(RuntimeError(5).description(), QStringLiteral("Invalid procedure call or argument"));
        QCOMPARE(RuntimeError(9).description(), QStringLiteral("Subscript out of range"));
        QCOMPARE(RuntimeError(11).description(), QStringLiteral("Division by zero"));
    }

    void parseDotted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bytes"); // empty: not an address
        QTest::newRow("address") << "10.200.3.2" << "10.200.3.2";
        QTest::newRow("leading zeros") << "192.168.000.001" << "192.168.0.1";
        QTest::newRow("limits") << "255.255.255.255" << "255.255.255.255";
        // Each part may be at most 255, and there must be exactly four of them.
        QTest::newRow("octet too big") << "10.256.0.1" << "";
        QTest::newRow("three parts") << "127.0.1" << "";
        QTest::newRow("status text") << "Requested Timed Out" << "";
        QTest::newRow("blank inside") << "10.0. 1.1" << "";
        QTest::newRow("sign") << "10.0.-1.1" << "";
        QTest::newRow("empty part") << "10..1.1" << "";
        // The value 1 would fit, but a part may have no more than three digits; 001 in the row
        // further up is accepted.
        QTest::newRow("four digits") << "10.0.0001.1" << "";
    }
    void parseDotted()
    {
        QFETCH(QString, text);
        QFETCH(QString, bytes);
        const auto parsed = Ipv4Address::parse(text);
        // A refused text becomes a null QString, which compares equal to the empty text in the
        // table.
        QCOMPARE(parsed ? parsed->toString() : QString(), bytes);
    }

    void dotted()
    {
        QCOMPARE(Ipv4Address::fromOctets(192, 168, 0, 1).toString(), QStringLiteral("192.168.0.1"));
        QCOMPARE(Ipv4Address().toString(), QStringLiteral("0.0.0.0"));
        QCOMPARE(Ipv4Address::fromHostOrder(0xffffffff).toString(), QStringLiteral("255.255.255.255"));
        // 127.0.0.1 as the sockets layer holds it: its first byte in memory is 127.
        const std::uint8_t wire[4] = {127, 0, 0, 1};
        std::uint32_t value;
        // Copying the bytes keeps their order in memory, whatever the machine. On a little-endian
        // one value is then 0x0100007f, yet toHostOrder must give 0x7f000001 on both kinds.
        std::memcpy(&value, wire, 4);
        const Ipv4Address loopback = Ipv4Address::fromNetworkOrder(value);
        QCOMPARE(loopback.toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(loopback.toHostOrder(), 0x7f000001u);
        QCOMPARE(loopback.toNetworkOrder(), value);
        // Order is by value: 10.0.0.9 before 10.0.0.10.
        QVERIFY(*Ipv4Address::parse(QStringLiteral("10.0.0.9")) < *Ipv4Address::parse(QStringLiteral("10.0.0.10")));
    }
};

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
