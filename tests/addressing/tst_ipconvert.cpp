#include "addressing/ipconvert.h"

#include <QLocale>
#include <QTest>

using namespace IpConvert;

class TestIpConvert : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void dottedToLong_data()
    {
        QTest::addColumn<QString>("dotted");
        QTest::addColumn<QString>("longText");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<QString>("networkClass");
        QTest::addColumn<QString>("network");
        QTest::addColumn<QString>("host");
        QTest::newRow("192.168.0.1") << "192.168.0.1" << "16,820,416" << false << "C" << "43,008" << "1";
        QTest::newRow("10.0.0.1") << "10.0.0.1" << "16,777,226" << false << "A" << "10" << "1";
        QTest::newRow("0.0.0.0") << "0.0.0.0" << "0" << false << "A" << "0" << "0";
        QTest::newRow("172.16.5.4") << "172.16.5.4" << "67,440,812" << false << "B" << "11,280" << "1,284";
        QTest::newRow("223 is fine") << "223.1.1.1" << "16,843,231" << false << "C" << "2,031,873" << "1";
        QTest::newRow("224 warns") << "224.0.0.1" << "16,777,440" << true << "?" << "Invalid" << "Invalid";
        QTest::newRow("255.255.255.255") << "255.255.255.255" << "4,294,967,295" << true << "?" << "Invalid"
                                         << "Invalid";
        QTest::newRow("300 clamps to 255") << "300.1.2.3" << "50,463,231" << true << "?" << "Invalid" << "Invalid";
        QTest::newRow("later octets clamp") << "1.999.-5.2" << "33,619,713" << false << "A" << "1" << "16,711,682";
        QTest::newRow("1.2 reads as 1.0.1.2") << "1.2" << "33,619,969" << false << "A" << "1" << "258";
        QTest::newRow("one number is octet 4") << "7" << "117,440,512" << false << "A" << "0" << "7";
        QTest::newRow("words are 0") << "abc.5.x.7" << "117,441,792" << false << "A" << "0" << "327,687";
        QTest::newRow("empty") << "" << "0" << false << "A" << "0" << "0";
    }
    void dottedToLong()
    {
        QFETCH(QString, dotted);
        QFETCH(QString, longText);
        QFETCH(bool, warning);
        QFETCH(QString, networkClass);
        QFETCH(QString, network);
        QFETCH(QString, host);
        const DottedToLong result = DotTo_NetIpLong(dotted);
        QCOMPARE(formatLong(result.longValue), longText);
        QCOMPARE(result.firstOctetAbove223, warning);
        const NetSpecs details = PrntNetSpecs(result.octets);
        QCOMPARE(details.networkClass, networkClass);
        QCOMPARE(details.networkNumber, network);
        QCOMPARE(details.localHostNumber, host);
    }

    void longToDotted_data()
    {
        QTest::addColumn<QString>("longText");
        QTest::addColumn<QString>("dotted");
        QTest::addColumn<bool>("warning");
        QTest::newRow("with separators") << "16,820,416" << "192.168.0.1" << false;
        QTest::newRow("plain, blanks around") << "  16820416 " << "192.168.0.1" << false;
        QTest::newRow("10.0.0.1") << "16777226" << "10.0.0.1" << false;
        QTest::newRow("0") << "0" << "0.0.0.0" << false;
        QTest::newRow("largest valid") << "4294967263" << "223.255.255.255" << false;
        QTest::newRow("one above") << "4294967264" << "224.255.255.255" << true;
        QTest::newRow("-1 wraps") << "-1" << "255.255.255.255" << false;
        QTest::newRow("-16777216 wraps") << "-16777216" << "0.0.0.255" << false;
        QTest::newRow("2^32 is too large") << "4294967296" << "0.0.0.0" << true;
        QTest::newRow("far below zero") << "-5000000000" << "0.0.0.0" << false;
        QTest::newRow("a tie rounds to even") << "16820416.5" << "192.168.0.1" << false;
        QTest::newRow("no carry into 256") << "16777215.6" << "0.0.0.1" << false;
        // The range is checked on the rounded number, so a fraction never
        // turns a valid number into 0.0.0.0.
        QTest::newRow("-0.6 rounds to -1") << "-0.6" << "255.255.255.255" << false;
        QTest::newRow("-1.4 rounds to -1") << "-1.4" << "255.255.255.255" << false;
        QTest::newRow("-0.4 rounds to 0") << "-0.4" << "0.0.0.0" << false;
        QTest::newRow("4294967295.4 rounds down") << "4294967295.4" << "255.255.255.255" << true;
        QTest::newRow("4294967295.5 rounds up, out") << "4294967295.5" << "0.0.0.0" << true;
        QTest::newRow("not a number") << "abc" << "0.0.0.0" << false;
        QTest::newRow("empty") << "" << "0.0.0.0" << false;
    }
    void longToDotted()
    {
        QFETCH(QString, longText);
        QFETCH(QString, dotted);
        QFETCH(bool, warning);
        const LongToDotted result = NetIpLong_ToDot(longText);
        QCOMPARE(result.dotted, dotted);
        QCOMPARE(result.aboveLargestValid, warning);
        QVERIFY(DotTo_NetIpLong(dotted).octets == result.octets);
    }

    void netSpecs_data()
    {
        QTest::addColumn<QString>("dotted");
        QTest::addColumn<QString>("dotBits");
        QTest::addColumn<QString>("longBits");
        QTest::addColumn<QString>("networkOf");
        QTest::addColumn<QString>("hostOf");
        QTest::newRow("C") << "192.168.0.1" << "11000000 10101000 00000000 00000001"
                           << "00000001 00000000 10101000 11000000" << "Of / 2,097,151" << "Of / 255";
        QTest::newRow("B") << "172.16.5.4" << "10101100 00010000 00000101 00000100"
                           << "00000100 00000101 00010000 10101100" << "Of / 16383" << "Of / 65535";
        QTest::newRow("A") << "10.0.0.1" << "00001010 00000000 00000000 00000001"
                           << "00000001 00000000 00000000 00001010" << "Of / 127" << "Of / 16,777,215";
        QTest::newRow("?") << "240.0.0.1" << "11110000 00000000 00000000 00000001"
                           << "00000001 00000000 00000000 11110000" << "Of / " << "Of / ";
    }
    void netSpecs()
    {
        QFETCH(QString, dotted);
        QFETCH(QString, dotBits);
        QFETCH(QString, longBits);
        QFETCH(QString, networkOf);
        QFETCH(QString, hostOf);
        const NetSpecs details = PrntNetSpecs(DotTo_NetIpLong(dotted).octets);
        QCOMPARE(details.dotBits, dotBits);
        QCOMPARE(details.longBits, longBits);
        QCOMPARE(details.networkOf, networkOf);
        QCOMPARE(details.localHostOf, hostOf);
    }

    void bitTexts_data()
    {
        QTest::addColumn<double>("octet");
        QTest::addColumn<QString>("bits");
        QTest::newRow("0") << 0.0 << "00000000";
        QTest::newRow("255") << 255.0 << "11111111";
        QTest::newRow("1.5 rounds to 2") << 1.5 << "00000010";
        QTest::newRow("2.5 rounds to 2") << 2.5 << "00000010";
        QTest::newRow("256 keeps its low bits") << 256.0 << "00000000";
    }
    void bitTexts()
    {
        QFETCH(double, octet);
        QFETCH(QString, bits);
        QCOMPARE(ByteToBinary(octet), bits);
    }

    void binaryToNumber_data()
    {
        QTest::addColumn<QString>("bits");
        QTest::addColumn<QString>("number");
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("1") << "1" << "1";
        QTest::newRow("reads from the right") << "100" << "4";
        QTest::newRow("24 ones") << QString(24, u'1') << "16,777,215";
        QTest::newRow("only 24 digits count") << "1" + QString(24, u'0') << "0";
    }
    void binaryToNumber()
    {
        QFETCH(QString, bits);
        QFETCH(QString, number);
        QCOMPARE(BinaryToNumba(bits), number);
    }
};

QTEST_MAIN(TestIpConvert)
#include "tst_ipconvert.moc"
