/*
 * Checks IPv4 masks, address classes and the subnet calculation built on both. A SubnetMask comes
 * from four octets, which may fail with a fault naming the octet, or from a prefix length, and is
 * then passed with an address to calculateSubnet. Addresses are 32-bit numbers in host order, and
 * the helpers turn them to and from dotted text so that tables and failures stay readable. Tables
 * pin down the edge prefixes /0, /31 and /32, and loops cover the rules that hold for a whole
 * range of prefixes.
 */
#include "core/ipv4address.h"
#include "engine/addressing/addressclass.h"
#include "engine/addressing/bittext.h"
#include "engine/addressing/subnetcalculation.h"
#include "engine/addressing/subnetmask.h"

#include <QTest>

namespace {

using Octets = std::array<int, 4>;

quint32 ip(const char* dotted)
{
    const std::optional<Ipv4Address> address = Ipv4Address::parse(QString::fromLatin1(dotted));
    Q_ASSERT(address);
    return address->toHostOrder();
}

QString dotted(quint32 address)
{
    return Ipv4Address::fromHostOrder(address).toString();
}

// A subnet list as "network-broadcast" texts, so that a failure shows
// addresses rather than numbers.
QStringList texts(const QList<SubnetRange>& subnets)
{
    QStringList rows;
    for (const SubnetRange& subnet : subnets)
        rows << dotted(subnet.network) + u'-' + dotted(subnet.broadcast);
    return rows;
}

} // namespace

// The alias is needed here: the comma in std::array<int, 4> would split the macro's argument in
// two. QTest columns can hold these types only once they are declared as metatypes.
Q_DECLARE_METATYPE(Octets)
Q_DECLARE_METATYPE(MaskError)
Q_DECLARE_METATYPE(AddressClass)
Q_DECLARE_METATYPE(AddressUse)
Q_DECLARE_METATYPE(HostUse)

class TestSubnetCalculation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void maskOctetsAreTheNineRunsOfOnes()
    {
        QList<int> found;
        // The loop starts one below and ends one above the byte range, so values that are no octet
        // at all are tried as well.
        for (int value = -1; value <= 256; ++value) {
            if (SubnetMask::isMaskOctet(value))
                found << value;
        }
        // An octet qualifies if its ones all stand at the left, with zero to eight of them: 192 is
        // 11000000 and passes, while 160 is 10100000 and does not.
        QCOMPARE(found, (QList<int>{0, 128, 192, 224, 240, 248, 252, 254, 255}));
    }

    void maskFromOctets_data()
    {
        QTest::addColumn<Octets>("octets");
        QTest::addColumn<int>("prefix");
        QTest::addColumn<quint32>("bits");
        QTest::newRow("/0") << Octets{0, 0, 0, 0} << 0 << quint32(0);
        QTest::newRow("/1") << Octets{128, 0, 0, 0} << 1 << quint32(0x80000000);
        QTest::newRow("/8") << Octets{255, 0, 0, 0} << 8 << quint32(0xFF000000);
        QTest::newRow("/18") << Octets{255, 255, 192, 0} << 18 << quint32(0xFFFFC000);
        QTest::newRow("/24") << Octets{255, 255, 255, 0} << 24 << quint32(0xFFFFFF00);
        QTest::newRow("/31") << Octets{255, 255, 255, 254} << 31 << quint32(0xFFFFFFFE);
        QTest::newRow("/32") << Octets{255, 255, 255, 255} << 32 << quint32(0xFFFFFFFF);
    }
    void maskFromOctets()
    {
        QFETCH(Octets, octets);
        QFETCH(int, prefix);
        QFETCH(quint32, bits);
        const Result<SubnetMask, MaskFault> mask = SubnetMask::fromOctets(octets);
        QVERIFY(mask);
        QCOMPARE(mask->prefixLength(), prefix);
        QCOMPARE(mask->bits(), bits);
        // Both ways of making a mask must agree. Prefix 0 is the delicate one, since shifting a
        // 32-bit value by 32 is undefined in C++.
        QCOMPARE(SubnetMask::fromPrefix(prefix).bits(), bits);
    }

    void everyPrefixRoundTrips()
    {
        for (int prefix = 0; prefix <= 32; ++prefix) {
            const quint32 bits = SubnetMask::fromPrefix(prefix).bits();
            // The shift binds tighter than the &, so each octet is moved down first and then cut
            // to 8 bits. The top octet needs no cut because quint32 shifts in zeros.
            const Octets octets{int(bits >> 24), int(bits >> 16 & 0xFF), int(bits >> 8 & 0xFF), int(bits & 0xFF)};
            const Result<SubnetMask, MaskFault> mask = SubnetMask::fromOctets(octets);
            QVERIFY2(mask, qPrintable(QString::number(prefix)));
            QCOMPARE(mask->prefixLength(), prefix);
        }
    }

    void badMasks_data()
    {
        QTest::addColumn<Octets>("octets");
        QTest::addColumn<MaskError>("error");
        QTest::addColumn<int>("octet");
        // The last column is the zero-based index of the octet at fault, here the third.
        QTest::newRow("25 is no mask octet") << Octets{255, 255, 25, 0} << MaskError::NotAMaskOctet << 2;
        QTest::newRow("above 255") << Octets{300, 0, 0, 0} << MaskError::NotAMaskOctet << 0;
        QTest::newRow("negative") << Octets{255, 255, 255, -1} << MaskError::NotAMaskOctet << 3;
        // Both faults are present: 255 follows a zero at index 2, and 7 is no mask octet at index
        // 3. The answer is index 3, so the values of all four octets have to be checked before the
        // order of the ones.
        QTest::newRow("a bad octet is found before a gap ahead of it")
            << Octets{255, 0, 255, 7} << MaskError::NotAMaskOctet << 3;
        QTest::newRow("gap after a zero octet") << Octets{255, 0, 255, 0} << MaskError::OnesAfterTheRun << 2;
        QTest::newRow("bits after a zero octet") << Octets{255, 255, 0, 128} << MaskError::OnesAfterTheRun << 3;
        // The run ends inside the first 192 (11000000), so the ones of the second 192 come after a
        // zero even though no octet between them is 0.
        QTest::newRow("two partial octets") << Octets{255, 192, 192, 0} << MaskError::OnesAfterTheRun << 2;
        QTest::newRow("ones after the first zero") << Octets{0, 255, 255, 255} << MaskError::OnesAfterTheRun << 1;
    }
    void badMasks()
    {
        QFETCH(Octets, octets);
        QFETCH(MaskError, error);
        QFETCH(int, octet);
        const Result<SubnetMask, MaskFault> mask = SubnetMask::fromOctets(octets);
        QVERIFY(!mask);
        // A fault carries both the kind and the place, and it is read only after the check that
        // there is no mask.
        QCOMPARE(mask.error().error, error);
        QCOMPARE(mask.error().octet, octet);
    }

    void classify_data()
    {
        QTest::addColumn<quint32>("address");
        QTest::addColumn<AddressClass>("addressClass");
        QTest::addColumn<AddressUse>("use");
        // Zero has no use of its own here and counts as an ordinary class A address.
        QTest::newRow("0.0.0.0") << ip("0.0.0.0") << AddressClass::A << AddressUse::Public;
        QTest::newRow("10") << ip("10.1.2.3") << AddressClass::A << AddressUse::Private;
        QTest::newRow("127") << ip("127.0.0.1") << AddressClass::A << AddressUse::Loopback;
        QTest::newRow("128") << ip("128.0.0.0") << AddressClass::B << AddressUse::Public;
        QTest::newRow("172.15") << ip("172.15.255.255") << AddressClass::B << AddressUse::Public;
        QTest::newRow("172.16") << ip("172.16.0.0") << AddressClass::B << AddressUse::Private;
        QTest::newRow("172.31") << ip("172.31.255.255") << AddressClass::B << AddressUse::Private;
        QTest::newRow("172.32") << ip("172.32.0.0") << AddressClass::B << AddressUse::Public;
        QTest::newRow("191") << ip("191.255.255.255") << AddressClass::B << AddressUse::Public;
        QTest::newRow("192.167") << ip("192.167.255.255") << AddressClass::C << AddressUse::Public;
        QTest::newRow("192.168") << ip("192.168.0.0") << AddressClass::C << AddressUse::Private;
        QTest::newRow("192.169") << ip("192.169.0.0") << AddressClass::C << AddressUse::Public;
        QTest::newRow("223") << ip("223.255.255.255") << AddressClass::C << AddressUse::Public;
        QTest::newRow("224") << ip("224.0.0.1") << AddressClass::D << AddressUse::Multicast;
        QTest::newRow("239") << ip("239.255.255.255") << AddressClass::D << AddressUse::Multicast;
        QTest::newRow("240") << ip("240.0.0.0") << AddressClass::E << AddressUse::Experimental;
        QTest::newRow("255") << ip("255.255.255.255") << AddressClass::E << AddressUse::Experimental;
    }
    void classify()
    {
        QFETCH(quint32, address);
        QFETCH(AddressClass, addressClass);
        QFETCH(AddressUse, use);
        // The leading :: is needed because this test method has the same name and hides the free
        // function.
        const Classification found = ::classify(address);
        QCOMPARE(found.addressClass, addressClass);
        QCOMPARE(found.use, use);
    }

    // The step is the distance between subnets in the octet that the mask divides, and 256 / step
    // is their number: /18 has 192 in its third octet, so the step is 256 - 192 = 64 and there are
    // 4 subnetworks. Hosts are 2^(32 - prefix) less the network and broadcast addresses, for /18
    // 16384 - 2 = 16382.
    void maskCounts_data()
    {
        QTest::addColumn<int>("prefix");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("subnetworks");
        QTest::addColumn<int>("fullOctets");
        QTest::addColumn<quint64>("hosts");
        // This host count is beyond the range of int, which is one reason the column is 64 bits
        // wide.
        QTest::newRow("/0") << 0 << 256 << 0 << 0 << quint64(4294967294);
        QTest::newRow("/1") << 1 << 128 << 2 << 0 << quint64(2147483646);
        // A mask that ends on an octet border divides no octet: the step is the whole 256 and the
        // subnetwork count is 0, not 1.
        QTest::newRow("/8") << 8 << 256 << 0 << 1 << quint64(16777214);
        QTest::newRow("/18") << 18 << 64 << 4 << 2 << quint64(16382);
        QTest::newRow("/24") << 24 << 256 << 0 << 3 << quint64(254);
        QTest::newRow("/26") << 26 << 64 << 4 << 3 << quint64(62);
        QTest::newRow("/30") << 30 << 4 << 64 << 3 << quint64(2);
        // Two addresses less two leaves 0.
        QTest::newRow("/31 leaves no host") << 31 << 2 << 128 << 3 << quint64(0);
        // The general formula would give 1 - 2 = -1 here, so /32 has to be treated apart.
        QTest::newRow("/32 is one host") << 32 << 256 << 0 << 4 << quint64(1);
    }
    void maskCounts()
    {
        QFETCH(int, prefix);
        QFETCH(int, step);
        QFETCH(int, subnetworks);
        QFETCH(int, fullOctets);
        QFETCH(quint64, hosts);
        const SubnetMask mask = SubnetMask::fromPrefix(prefix);
        QCOMPARE(mask.fullOctets(), fullOctets);
        const SubnetCalculation c = calculateSubnet(ip("192.168.0.1"), mask);
        QCOMPARE(c.subnetStep, step);
        QCOMPARE(c.subnetworks, subnetworks);
        QCOMPARE(c.hosts, hosts);
    }

    // The rows are all subnets of the octet that the mask divides, as network-broadcast text, and
    // the row number is the zero-based place of the address's own subnet among them.
    void subnets_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("prefix");
        QTest::addColumn<QString>("subnet");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("row");
        QTest::newRow("/26 first") << "192.168.0.1" << 26 << "192.168.0.0-192.168.0.63"
                                   << QStringList{"192.168.0.0-192.168.0.63", "192.168.0.64-192.168.0.127",
                                                  "192.168.0.128-192.168.0.191", "192.168.0.192-192.168.0.255"}
                                   << 0;
        // 130 / 64 is 2 in whole numbers, so the address lies in row 2, which starts at 2 * 64 =
        // 128.
        QTest::newRow("/26 third") << "10.1.2.130" << 26 << "10.1.2.128-10.1.2.191"
                                   << QStringList{"10.1.2.0-10.1.2.63", "10.1.2.64-10.1.2.127",
                                                  "10.1.2.128-10.1.2.191", "10.1.2.192-10.1.2.255"}
                                   << 2;
        // The list runs over the third octet, since the first two are fully masked. 200 / 64 gives
        // row 3, starting at 192.
        QTest::newRow("/18 divides the third octet")
            << "192.168.200.9" << 18 << "192.168.192.0-192.168.255.255"
            << QStringList{"192.168.0.0-192.168.63.255", "192.168.64.0-192.168.127.255",
                           "192.168.128.0-192.168.191.255", "192.168.192.0-192.168.255.255"}
            << 3;
        QTest::newRow("/1") << "200.1.1.1" << 1 << "128.0.0.0-255.255.255.255"
                            << QStringList{"0.0.0.0-127.255.255.255", "128.0.0.0-255.255.255.255"} << 1;
        // On an octet border the list still has one row, the subnet itself, although the
        // subnetwork count for such a mask is 0.
        QTest::newRow("/24 is one row") << "192.168.7.9" << 24 << "192.168.7.0-192.168.7.255"
                                        << QStringList{"192.168.7.0-192.168.7.255"} << 0;
        QTest::newRow("/16") << "172.20.3.4" << 16 << "172.20.0.0-172.20.255.255"
                             << QStringList{"172.20.0.0-172.20.255.255"} << 0;
        QTest::newRow("/8") << "10.9.8.7" << 8 << "10.0.0.0-10.255.255.255" << QStringList{"10.0.0.0-10.255.255.255"}
                            << 0;
        QTest::newRow("/0 spans everything") << "172.20.1.1" << 0 << "0.0.0.0-255.255.255.255"
                                             << QStringList{"0.0.0.0-255.255.255.255"} << 0;
        // A /32 leaves no octet to divide, so the list is empty and -1 stands for no row, while
        // the subnet itself is still the single address.
        QTest::newRow("/32 lists none") << "192.168.0.1" << 32 << "192.168.0.1-192.168.0.1" << QStringList{} << -1;
    }
    void subnets()
    {
        QFETCH(QString, address);
        QFETCH(int, prefix);
        QFETCH(QString, subnet);
        QFETCH(QStringList, rows);
        QFETCH(int, row);
        // The text behind qPrintable lives until the end of this statement, which is long enough
        // because ip() has parsed it by then.
        const SubnetCalculation c = calculateSubnet(ip(qPrintable(address)), SubnetMask::fromPrefix(prefix));
        QCOMPARE(texts({c.subnet}), QStringList{subnet});
        QCOMPARE(texts(c.subnets), rows);
        QCOMPARE(c.subnetRow, row);
    }

    void subnetsOf31ArePairs()
    {
        // An address in the last pair is chosen to reach the highest row: 255 / 2 gives 127 of the
        // 128 rows.
        const SubnetCalculation c = calculateSubnet(ip("192.168.0.255"), SubnetMask::fromPrefix(31));
        QCOMPARE(c.subnets.size(), 128);
        QCOMPARE(texts({c.subnets.first(), c.subnets.last()}),
                 (QStringList{"192.168.0.0-192.168.0.1", "192.168.0.254-192.168.0.255"}));
        QCOMPARE(c.subnetRow, 127);
    }

    // For every prefix and addresses at both ends of the range: the list
    // tiles the whole octet it divides, without gap or overlap, and its
    // selected row is the subnet that holds the address.
    void subnetListTilesItsOctet()
    {
        for (const quint32 address : {quint32(0), quint32(0xFFFFFFFF), ip("192.168.200.9"), ip("10.1.2.130")}) {
            // The loop stops at 31 because a /32 lists no subnets, so there would be nothing to
            // tile.
            for (int prefix = 0; prefix < 32; ++prefix) {
                // Passed to the checks below so that a failure names the address and prefix of the
                // round it happened in.
                const QByteArray where = dotted(address).toLatin1() + '/' + QByteArray::number(prefix);
                const SubnetMask mask = SubnetMask::fromPrefix(prefix);
                const SubnetCalculation c = calculateSubnet(address, mask);
                const quint32 block = SubnetMask::fromPrefix(mask.fullOctets() * 8).bits();
                QVERIFY2(c.subnet.network <= address && address <= c.subnet.broadcast, where);
                // This has to pass before first() and last() are called, since both need a list
                // that is not empty.
                QVERIFY2(!c.subnets.isEmpty(), where);
                QVERIFY2(c.subnets.first().network == (address & block), where);
                QVERIFY2(c.subnets.last().broadcast == (address | ~block), where);
                for (qsizetype i = 1; i < c.subnets.size(); ++i)
                    QVERIFY2(c.subnets[i].network == c.subnets[i - 1].broadcast + 1, where);
                // value() returns a default range for a row out of bounds, so a wrong row fails
                // the comparison instead of tripping an assertion in the list.
                QVERIFY2(c.subnets.value(c.subnetRow) == c.subnet, where);
            }
        }
    }

    // The class is judged on the network address after masking, so it can differ from that of the
    // address typed.
    void networkClassIsThatOfTheNetworkId()
    {
        // 172.31.1.1 is private, but under /8 its network 172.0.0.0 is not.
        const SubnetCalculation c = calculateSubnet(ip("172.31.1.1"), SubnetMask::fromPrefix(8));
        QCOMPARE(c.networkClass.use, AddressUse::Public);
        // Under /0 every network is 0.0.0.0, class A.
        QCOMPARE(calculateSubnet(ip("224.0.0.9"), SubnetMask::fromPrefix(0)).networkClass.addressClass,
                 AddressClass::A);
    }

    void hostUse_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("prefix");
        QTest::addColumn<HostUse>("use");
        QTest::newRow("host") << "192.168.0.1" << 24 << HostUse::Usable;
        QTest::newRow("network ID") << "192.168.0.0" << 24 << HostUse::NetworkId;
        QTest::newRow("broadcast ID") << "192.168.0.255" << 24 << HostUse::BroadcastId;
        // Under /26 the second subnet runs from 64 to 127, so 127 is its broadcast although it
        // would be a plain host under /24.
        QTest::newRow("broadcast of a later subnet") << "192.168.0.127" << 26 << HostUse::BroadcastId;
        QTest::newRow("network of a later subnet") << "192.168.0.128" << 26 << HostUse::NetworkId;
        // Both addresses of a /31 pair are ends of the subnet, which agrees with its host count of
        // 0.
        QTest::newRow("/31 low") << "192.168.0.0" << 31 << HostUse::NetworkId;
        QTest::newRow("/31 high") << "192.168.0.1" << 31 << HostUse::BroadcastId;
        // Network, broadcast and address are all the same here, so comparing with the ends alone
        // would call it a network ID. The /32 case must win over that comparison.
        QTest::newRow("/32 names its one host") << "192.168.0.1" << 32 << HostUse::Usable;
        QTest::newRow("/0 first") << "0.0.0.0" << 0 << HostUse::NetworkId;
        // The class is decided before the place in the subnet: this row would otherwise be Usable,
        // the next one a network ID, and the last one the single host of its /32.
        QTest::newRow("class D whatever the mask") << "224.0.0.1" << 24 << HostUse::ClassDOrE;
        QTest::newRow("class D network ID") << "224.0.0.0" << 24 << HostUse::ClassDOrE;
        QTest::newRow("class E under /32") << "240.0.0.1" << 32 << HostUse::ClassDOrE;
    }
    void hostUse()
    {
        QFETCH(QString, address);
        QFETCH(int, prefix);
        QFETCH(HostUse, use);
        QCOMPARE(calculateSubnet(ip(qPrintable(address)), SubnetMask::fromPrefix(prefix)).hostUse, use);
    }

    void dottedBinary_data()
    {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QString>("bits");
        QTest::newRow("zero") << quint32(0) << "00000000.00000000.00000000.00000000";
        QTest::newRow("all ones") << quint32(0xFFFFFFFF) << "11111111.11111111.11111111.11111111";
        // The octets differ, so a reversed bit or octet order shows here: 192 is 11000000 and 1 is
        // 00000001, padded with zeros to eight digits.
        QTest::newRow("first octet first") << ip("192.168.0.1") << "11000000.10101000.00000000.00000001";
        // Only the highest and the lowest bit are set, so a loop that stops one short at either
        // end loses a digit that matters.
        QTest::newRow("end bits") << quint32(0x80000001) << "10000000.00000000.00000000.00000001";
        QTest::newRow("/18 mask") << quint32(0xFFFFC000) << "11111111.11111111.11000000.00000000";
    }
    void dottedBinary()
    {
        QFETCH(quint32, value);
        QFETCH(QString, bits);
        QCOMPARE(::dottedBinary(value), bits);
    }
};

// Nothing here needs a window, so the tests run with a QCoreApplication and no display.
QTEST_GUILESS_MAIN(TestSubnetCalculation)
#include "tst_subnetcalculation.moc"
