#include "core/ipaddress.h"

#include <QTest>

#include <algorithm>
#include <vector>

class TestIpAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Typed text reads back in its canonical form; what is no address is
    // refused. "lo" is the one interface every namespace has (index 1).
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("canonical"); // empty: refused
        QTest::newRow("dotted") << u"192.0.2.1"_qs << u"192.0.2.1"_qs;
        QTest::newRow("dotted, leading zeros") << u"010.0.0.001"_qs << u"10.0.0.1"_qs;
        QTest::newRow("loopback") << u"::1"_qs << u"::1"_qs;
        QTest::newRow("RFC 5952 shortening") << u"2001:0DB8:0:0:0:0:2:1"_qs << u"2001:db8::2:1"_qs;
        QTest::newRow("first longest zero run") << u"2001:db8:0:0:1:0:0:1"_qs << u"2001:db8::1:0:0:1"_qs;
        QTest::newRow("IPv4-mapped") << u"::ffff:192.0.2.1"_qs << u"::ffff:192.0.2.1"_qs;
        QTest::newRow("zone by name") << u"fe80::1%lo"_qs << u"fe80::1%lo"_qs;
        QTest::newRow("zone by number") << u"fe80::1%1"_qs << u"fe80::1%lo"_qs;
        QTest::newRow("three colons") << u":::"_qs << QString();
        QTest::newRow("two double colons") << u"1::2::3"_qs << QString();
        QTest::newRow("empty zone") << u"fe80::1%"_qs << QString();
        QTest::newRow("unknown zone") << u"fe80::1%nosuchif0"_qs << QString();
        QTest::newRow("prefix is no address") << u"2001:db8::/64"_qs << QString();
        QTest::newRow("short dotted") << u"127.1"_qs << QString();
        QTest::newRow("name") << u"localhost"_qs << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, canonical);
        const std::optional<IpAddress> address = IpAddress::parse(text);
        QCOMPARE(address.has_value(), !canonical.isEmpty());
        if (address)
            QCOMPARE(address->toString(), canonical);
    }

    // A dual-stack socket reports IPv4 peers as mapped addresses; they are
    // shown and compared as the IPv4 addresses they carry.
    void mappedPeersAreIpv4()
    {
        const IpAddress mapped = *IpAddress::parse(u"::ffff:127.0.0.1"_qs);
        QVERIFY(mapped.isIpv6());
        QCOMPARE(mapped.unmapped(), IpAddress(Ipv4Address::fromOctets(127, 0, 0, 1)));
        const IpAddress loopback = *IpAddress::parse(u"::1"_qs);
        QCOMPARE(loopback.unmapped(), loopback);
    }

    // Socket addresses of both families carry the address, its port and its
    // scope there and back.
    void socketAddressRoundTrip()
    {
        for (const QString& text : {u"10.200.5.2"_qs, u"fd00:200:5::2"_qs, u"fe80::1%lo"_qs}) {
            const IpAddress address = *IpAddress::parse(text);
            sockaddr_storage storage;
            const socklen_t length = address.toSocketAddress(storage, 7);
            QCOMPARE(std::optional(address), IpAddress::fromSocketAddress(reinterpret_cast<sockaddr*>(&storage), length));
        }
    }

    // IPv4 addresses sort before IPv6 ones, each family by value.
    void order()
    {
        std::vector<IpAddress> addresses;
        for (const QString& text : {u"fd00::1"_qs, u"10.0.0.2"_qs, u"::1"_qs, u"9.255.255.255"_qs})
            addresses.push_back(*IpAddress::parse(text));
        std::sort(addresses.begin(), addresses.end());
        QStringList texts;
        for (const IpAddress& address : addresses)
            texts << address.toString();
        QCOMPARE(texts, (QStringList{u"9.255.255.255"_qs, u"10.0.0.2"_qs, u"::1"_qs, u"fd00::1"_qs}));
        QVERIFY(IpAddress(Ipv4Address::fromOctets(10, 0, 0, 2)) == Ipv4Address::fromOctets(10, 0, 0, 2));
    }
};

QTEST_APPLESS_MAIN(TestIpAddress)
#include "tst_ipaddress.moc"
