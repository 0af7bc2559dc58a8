/*
 * Feeds typed text through parseInput, then calculate or split, and compares the outcome as text.
 * Valid input must give the network, last address and exact count; bad input must give the
 * matching InputError instead of a value. Counts are strings throughout because the largest,
 * 2^128, does not fit in a 128-bit integer. Splits report the full count but list at most 1,024
 * subnets.
 */
#include "engine/addressing/ipv6subnet.h"

#include <QTest>

// QTest columns store their values as QVariant, so the enum must be a known metatype before
// addColumn and QFETCH use it.
Q_DECLARE_METATYPE(Ipv6Subnet::InputError)

// IPv6 subnet arithmetic: the network, its ends and its exact size for any
// prefix, the split into longer prefixes, and the refusal of what is no
// address.
class TestIpv6Subnet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void networks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("network");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("count");
        QTest::newRow("/0 holds 2^128, past 128 bits")
            << "2001:db8::1/0" << "::" << "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"
            << "340282366920938463463374607431768211456";
        QTest::newRow("/64") << "2001:db8:0:1::/64" << "2001:db8:0:1::" << "2001:db8:0:1:ffff:ffff:ffff:ffff"
                             << "18446744073709551616";
        // One host bit is left: a is 1010 in binary, so clearing that bit gives a and setting it
        // gives b.
        QTest::newRow("/127") << "2001:db8::a/127" << "2001:db8::a" << "2001:db8::b" << "2";
        QTest::newRow("/128") << "2001:db8::a/128" << "2001:db8::a" << "2001:db8::a" << "1";
        QTest::newRow("no prefix: the one address") << "fe80::1" << "fe80::1" << "fe80::1" << "1";
        // A /48 leaves 80 host bits, hence 2^80 addresses. Upper-case digits are accepted and come
        // out in lower case.
        QTest::newRow("host bits set are cleared")
            << "2001:DB8:1234:5678:9abc:def0:1:2/48" << "2001:db8:1234::" << "2001:db8:1234:ffff:ffff:ffff:ffff:ffff"
            << "1208925819614629174706176";
        QTest::newRow("::") << "::/128" << "::" << "::" << "1";
        // The low 32 bits are written in dotted form. A /120 leaves 8 host bits, which is just the
        // last IPv4 octet, 0 to 255.
        QTest::newRow("IPv4-mapped") << "::ffff:192.0.2.1/120" << "::ffff:192.0.2.0" << "::ffff:192.0.2.255" << "256";
        // Blanks at the ends and the zone are accepted in the input but do not appear in the
        // resulting addresses.
        QTest::newRow("zone and blanks") << " fe80::1%eth0/64 " << "fe80::" << "fe80::ffff:ffff:ffff:ffff"
                                         << "18446744073709551616";
        QTest::newRow("/1") << "8000::/1" << "8000::" << "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"
                            << "170141183460469231731687303715884105728";
    }
    void networks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, network);
        QFETCH(QString, last);
        QFETCH(QString, count);
        const auto input = Ipv6Subnet::parseInput(typed);
        // Dereferencing comes after this check, so a refused row fails here rather than in
        // calculate.
        QVERIFY(input);
        const Ipv6Subnet::Calculation c = Ipv6Subnet::calculate(*input);
        QCOMPARE(Ipv6Subnet::addressText(c.network), network);
        QCOMPARE(Ipv6Subnet::addressText(c.last), last);
        QCOMPARE(c.addressCount, count);
    }

    void badInput_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Ipv6Subnet::InputError>("error");
        QTest::newRow(":::") << ":::" << Ipv6Subnet::InputError::BadAddress;
        QTest::newRow("1::2::3") << "1::2::3" << Ipv6Subnet::InputError::BadAddress;
        // A percent sign announces a zone, so one with nothing after it gets its own error
        // although the address before it is good.
        QTest::newRow("fe80::1%") << "fe80::1%" << Ipv6Subnet::InputError::EmptyZone;
        QTest::newRow("/129") << "2001:db8::/129" << Ipv6Subnet::InputError::BadPrefix;
        QTest::newRow("empty prefix") << "2001:db8::/" << Ipv6Subnet::InputError::BadPrefix;
        // QString's own number parsing accepts a leading plus, so a prefix needs a stricter test
        // than whether it converts.
        QTest::newRow("signed prefix") << "2001:db8::/+64" << Ipv6Subnet::InputError::BadPrefix;
        // Plain IPv4 is refused, while the same kind of dotted text is accepted as the tail of an
        // IPv6 address.
        QTest::newRow("IPv4") << "192.0.2.1/24" << Ipv6Subnet::InputError::BadAddress;
        QTest::newRow("nine groups") << "1:2:3:4:5:6:7:8:9" << Ipv6Subnet::InputError::BadAddress;
        QTest::newRow("name") << "localhost" << Ipv6Subnet::InputError::BadAddress;
        QTest::newRow("nothing") << "  " << Ipv6Subnet::InputError::Empty;
    }
    void badInput()
    {
        QFETCH(QString, typed);
        QFETCH(Ipv6Subnet::InputError, error);
        const auto input = Ipv6Subnet::parseInput(typed);
        QVERIFY(!input);
        QCOMPARE(input.error(), error);
    }

    void splits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("longer");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("listed");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("lastListed");
        // 48 - 32 = 16 new bits give 65,536 subnets. The list stops at 1,024 entries, so the last
        // one has index 1023, or 3ff, in the third group.
        QTest::newRow("/32 into /48s: 65,536, the first 1,024 listed")
            << "2001:db8::/32" << 48 << "65536" << 1024 << "2001:db8::" << "2001:db8:3ff::";
        QTest::newRow("all listed") << "2001:db8::/62" << 64 << "4" << 4 << "2001:db8::" << "2001:db8:0:3::";
        QTest::newRow("into itself") << "2001:db8::/64" << 64 << "1" << 1 << "2001:db8::" << "2001:db8::";
        // Here the step between subnets is a single address, so entry 1023 is ::3ff, and the count
        // is again the full 2^128.
        QTest::newRow("/0 into /128") << "::/0" << 128 << "340282366920938463463374607431768211456" << 1024 << "::"
                                      << "::3ff";
        // The only new bit is the topmost one, so the second subnet starts at 8000::.
        QTest::newRow("/0 into /1") << "::/0" << 1 << "2" << 2 << "::" << "8000::";
    }
    void splits()
    {
        QFETCH(QString, typed);
        QFETCH(int, longer);
        QFETCH(QString, count);
        QFETCH(int, listed);
        QFETCH(QString, first);
        QFETCH(QString, lastListed);
        // The input is dereferenced unchecked, so a row added above must hold text that parseInput
        // accepts.
        const Ipv6Subnet::Split split = Ipv6Subnet::split(Ipv6Subnet::calculate(*Ipv6Subnet::parseInput(typed)), longer);
        QCOMPARE(split.count, count);
        // A wrong size ends the test here, before front() and back() are called; they need a list
        // that is not empty.
        QCOMPARE(int(split.subnets.size()), listed);
        QCOMPARE(Ipv6Subnet::addressText(split.subnets.front()), first);
        QCOMPARE(Ipv6Subnet::addressText(split.subnets.back()), lastListed);
    }
};

QTEST_MAIN(TestIpv6Subnet)
#include "tst_ipv6subnet.moc"
