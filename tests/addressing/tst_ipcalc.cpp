/*
 * Checks the IPv4 calculation functions directly, without a window: conversion to and from dotted
 * binary, address classes, mask properties, subnet lists and the verdict on a host address. Most
 * tests are tables, where a _data function supplies rows and the function of the same name runs
 * once for each. The functions are also checked in combination: GetSubnetStep supplies the step
 * for ListSubnets, whose rows in turn feed SelectNetworkRow and CheckHostAddress. A change to the
 * row format or the step therefore shows up in several tests.
 */
#include "addressing/ipcalc.h"

#include <QLocale>
#include <QTest>

using namespace IpCalc;

namespace {

// Builds an expected row in the form ListSubnets returns, network first and broadcast second.
// Using ListSeparator itself keeps the tables independent of its value.
QString row(const QString& network, const QString& broadcast)
{
    return network + ListSeparator + broadcast;
}

} // namespace

class TestIpCalc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // CountHosts returns text with thousands separators, so the expected 16,382 needs a locale
        // that groups with commas.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void binaryRoundTrip_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("addressBits");
        QTest::addColumn<QString>("network");
        QTest::newRow("class C /24") << "192.168.0.1" << "255.255.255.0"
                                     << "11000000.10101000.00000000.00000001" << "192.168.0.0";
        // The mask ends inside the third octet: 200 is 11001000, and with 11000000 it leaves 192,
        // while the last octet becomes 0.
        QTest::newRow("/18 cuts the third octet") << "192.168.200.9" << "255.255.192.0"
                                                  << "11000000.10101000.11001000.00001001" << "192.168.192.0";
        QTest::newRow("/0") << "10.1.2.3" << "0.0.0.0" << "00001010.00000001.00000010.00000011" << "0.0.0.0";
        QTest::newRow("/32") << "255.255.255.255" << "255.255.255.255"
                             << "11111111.11111111.11111111.11111111" << "255.255.255.255";
    }
    void binaryRoundTrip()
    {
        QFETCH(QString, address);
        QFETCH(QString, mask);
        QFETCH(QString, addressBits);
        QFETCH(QString, network);
        // Turns each octet into its binary group and keeps the dots, which is the form that
        // BinaryToDotted, AndBinary and CountHosts are given in these tests.
        auto bits = [](const QString& dotted) {
            QStringList groups;
            for (const QString& octet : dotted.split(u'.'))
                groups << OctetToBinary(octet.toInt());
            return groups.join(u'.');
        };
        QCOMPARE(bits(address), addressBits);
        QCOMPARE(BinaryToDotted(bits(address)), address);
        // The network is found on binary text: address and mask are both converted, combined digit
        // by digit, and the result is turned back into dotted form.
        QCOMPARE(BinaryToDotted(AndBinary(bits(address), bits(mask))), network);
    }

    void octetToBinaryOutOfRange()
    {
        // Values outside 0 to 255 are held at the nearest limit, so 300 gives the bits of 255 and
        // -1 those of 0. The group keeps its eight digits either way.
        QCOMPARE(OctetToBinary(300), QStringLiteral("11111111"));
        QCOMPARE(OctetToBinary(-1), QStringLiteral("00000000"));
        QCOMPARE(OctetToBinary(128), QStringLiteral("10000000"));
    }

    void addressClass_data()
    {
        // The first octet decides the letter, and the rows sit on the borders: 127 and 128 part A
        // from B, 223 and 224 part C from D, 239 and 240 part D from E. The second octet matters
        // for the type in 172 and 192.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("type");
        QTest::newRow("0.0.0.0") << "0.0.0.0" << "A" << "Public";
        QTest::newRow("10") << "10.1.2.3" << "A" << "Reserved";
        QTest::newRow("127") << "127.0.0.1" << "A" << "Loopback";
        QTest::newRow("128") << "128.0.0.0" << "B" << "Public";
        // The reserved part of 172 runs from 172.16 to 172.31, so 15 and 40 lie on either side of
        // it.
        QTest::newRow("172.15") << "172.15.1.1" << "B" << "Public";
        QTest::newRow("172.16") << "172.16.0.0" << "B" << "Resreved";
        QTest::newRow("172.20") << "172.20.1.1" << "B" << "Resreved";
        QTest::newRow("172.31") << "172.31.255.255" << "B" << "Resreved";
        QTest::newRow("172.40") << "172.40.1.1" << "B" << "Public";
        QTest::newRow("192.168") << "192.168.0.0" << "C" << "Reserved";
        // Octets are compared as numbers, so 000 counts as 0.
        QTest::newRow("192.168 with zeros") << "192.168.000.000" << "C" << "Reserved";
        QTest::newRow("192.169") << "192.169.0.0" << "C" << "Public";
        QTest::newRow("223") << "223.255.255.255" << "C" << "Public";
        QTest::newRow("224") << "224.0.0.1" << "D" << "Multicast(RFC 1112)";
        QTest::newRow("239") << "239.1.1.1" << "D" << "Multicast(RFC 1112)";
        QTest::newRow("240") << "240.0.0.1" << "E" << "Experemential";
        QTest::newRow("255") << "255.255.255.255" << "E" << "Experemential";
        // A first octet that is too large or not a number belongs to no class, and both letter and
        // type come back empty.
        QTest::newRow("above 255") << "300.1.1.1" << "" << "";
        QTest::newRow("not a number") << "abc.1.1.1" << "" << "";
    }
    void addressClass()
    {
        QFETCH(QString, address);
        QFETCH(QString, letter);
        QFETCH(QString, type);
        const AddressClass found = GetAddressClass(address);
        QCOMPARE(found.letter, letter);
        QCOMPARE(found.type, type);
    }

    void maskProperties_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("subnetworks");
        QTest::addColumn<int>("fullOctets");
        QTest::addColumn<QString>("hosts");
        // For a mask that ends on an octet border the step is 256 and the number of subnetworks 0;
        // here no octet is partly filled. The host count is 2^32 - 2, which is more than a signed
        // 32-bit integer can hold.
        QTest::newRow("/0") << "0.0.0.0" << 0 << 256 << 0 << 0 << "4,294,967,294";
        QTest::newRow("/1") << "128.0.0.0" << 1 << 128 << 2 << 0 << "2,147,483,646";
        QTest::newRow("/8") << "255.0.0.0" << 8 << 256 << 0 << 1 << "16,777,214";
        // The partly filled octet is 192, so the step is 256 - 192 = 64 and there are 256 / 64 = 4
        // subnetworks. 14 host bits remain: 2^14 - 2 = 16,382.
        QTest::newRow("/18") << "255.255.192.0" << 18 << 64 << 4 << 2 << "16,382";
        QTest::newRow("/24") << "255.255.255.0" << 24 << 256 << 0 << 3 << "254";
        QTest::newRow("/26") << "255.255.255.192" << 26 << 64 << 4 << 3 << "62";
        // One host bit gives two addresses, and taking off network and broadcast leaves 0.
        QTest::newRow("/31 leaves no host") << "255.255.255.254" << 31 << 2 << 128 << 3 << "0";
        // The usual 2^0 - 2 would be -1, so a single address is a case of its own and counts as
        // one host.
        QTest::newRow("/32 is one host") << "255.255.255.255" << 32 << 256 << 0 << 4 << "1";
        QTest::newRow("zeros typed as 000") << "255.255.255.000" << 24 << 256 << 0 << 3 << "254";
    }
    void maskProperties()
    {
        QFETCH(QString, mask);
        QFETCH(int, bits);
        QFETCH(int, step);
        QFETCH(int, subnetworks);
        QFETCH(int, fullOctets);
        QFETCH(QString, hosts);
        QCOMPARE(CountMaskBits(mask), bits);
        QCOMPARE(GetSubnetStep(mask), step);
        QCOMPARE(CountSubnetworks(mask), subnetworks);
        QCOMPARE(CountFullOctets(mask), fullOctets);
        // Unlike the other mask functions here, CountHosts takes the mask in dotted binary, so it
        // is converted first.
        QStringList binary;
        for (const QString& octet : mask.split(u'.'))
            binary << OctetToBinary(octet.toInt());
        QCOMPARE(CountHosts(binary.join(u'.')), hosts);
    }

    void listSubnets_data()
    {
        QTest::addColumn<QString>("networkId");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QStringList>("rows");
        // With step 64 the last octet runs through 0, 64, 128 and 192, and each broadcast is one
        // below the next network.
        QTest::newRow("/26") << "192.168.0.0/26" << "255.255.255.192"
                             << QStringList{row("192.168.0.0", "192.168.0.63"), row("192.168.0.64", "192.168.0.127"),
                                            row("192.168.0.128", "192.168.0.191"),
                                            row("192.168.0.192", "192.168.0.255")};
        // The step applies to the third octet here, and the octet after it spans 0 to 255 within
        // each row.
        QTest::newRow("/18") << "192.168.0.0/18" << "255.255.192.0"
                             << QStringList{row("192.168.0.0", "192.168.63.255"), row("192.168.64.0", "192.168.127.255"),
                                            row("192.168.128.0", "192.168.191.255"),
                                            row("192.168.192.0", "192.168.255.255")};
        QTest::newRow("/1") << "128.0.0.0/1" << "128.0.0.0"
                            << QStringList{row("0.0.0.0", "127.255.255.255"), row("128.0.0.0", "255.255.255.255")};
        // Step 256 covers the whole octet, so masks that end on an octet border give a single row,
        // as for /16, /8 and /0 below.
        QTest::newRow("/24") << "192.168.0.0/24" << "255.255.255.0" << QStringList{row("192.168.0.0", "192.168.0.255")};
        QTest::newRow("/16") << "172.20.0.0/16" << "255.255.0.0" << QStringList{row("172.20.0.0", "172.20.255.255")};
        QTest::newRow("/8") << "10.0.0.0/8" << "255.0.0.0" << QStringList{row("10.0.0.0", "10.255.255.255")};
        QTest::newRow("/0") << "0.0.0.0/0" << "0.0.0.0" << QStringList{row("0.0.0.0", "255.255.255.255")};
        // A /32 has no separate network and broadcast pair to show, so its list is empty.
        // CheckHostAddress has to cope with that.
        QTest::newRow("/32") << "192.168.0.1/32" << "255.255.255.255" << QStringList{};
    }
    void listSubnets()
    {
        QFETCH(QString, networkId);
        QFETCH(QString, mask);
        QFETCH(QStringList, rows);
        // The step must come from the same mask that is passed along, since the two together fix
        // the octet that advances and by how much.
        QCOMPARE(ListSubnets(networkId, mask, GetSubnetStep(mask)), rows);
    }

    void listSubnetsOf31HasAPairPerRow()
    {
        const QStringList rows = ListSubnets(QStringLiteral("192.168.0.0/31"), QStringLiteral("255.255.255.254"), 2);
        QCOMPARE(rows.size(), 128);
        QCOMPARE(rows.first(), row("192.168.0.0", "192.168.0.1"));
        QCOMPARE(rows.last(), row("192.168.0.254", "192.168.0.255"));
        QCOMPARE(SelectNetworkRow(QStringLiteral("192.168.0.254"), rows), 127);
        QCOMPARE(SelectNetworkRow(QStringLiteral("192.168.0.1"), rows), -1); // a broadcast ID selects nothing
    }

    void checkHostAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("networkId");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("yesNo");
        QTest::addColumn<QString>("reason");
        QTest::newRow("host") << "192.168.0.1" << "192.168.0.0/24" << "255.255.255.0" << "Yes" << "";
        QTest::newRow("network ID") << "192.168.0.0" << "192.168.0.0/24" << "255.255.255.0" << "No" << "Network ID";
        QTest::newRow("broadcast ID") << "192.168.0.255" << "192.168.0.0/24" << "255.255.255.0" << "No"
                                      << "Broadcast ID";
        QTest::newRow("network ID with zeros") << "192.168.000.000" << "192.168.0.0/24" << "255.255.255.0" << "No"
                                               << "Network ID";
        // The first /26 row ends at 63, and 127 is the broadcast of the second, so the search must
        // go beyond the first row.
        QTest::newRow("broadcast of a later subnet") << "192.168.0.127" << "192.168.0.0/26" << "255.255.255.192"
                                                     << "No" << "Broadcast ID";
        // In a /31 both addresses of a row are taken, one as network and one as broadcast, so
        // neither is accepted as a host.
        QTest::newRow("/31 first row") << "192.168.0.1" << "192.168.0.0/31" << "255.255.255.254" << "No"
                                       << "Broadcast ID";
        // With no rows there is nothing to match, and the address is accepted.
        QTest::newRow("/32 empty list") << "192.168.0.1" << "192.168.0.1/32" << "255.255.255.255" << "Yes" << "";
        QTest::newRow("class D") << "224.0.0.1" << "224.0.0.0/24" << "255.255.255.0" << "No" << "(Invalid Class)";
        QTest::newRow("class E") << "240.0.0.0" << "240.0.0.0/24" << "255.255.255.0" << "No" << "(Invalid Class)";
    }
    void checkHostAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, networkId);
        QFETCH(QString, mask);
        QFETCH(QString, yesNo);
        QFETCH(QString, reason);
        const HostCheck check = CheckHostAddress(address, ListSubnets(networkId, mask, GetSubnetStep(mask)));
        QCOMPARE(check.yesNo, yesNo);
        QCOMPARE(check.reason, reason);
    }

    void octetChecks_data()
    {
        // One text is put to two checks. A mask octet must have its ones at the left, as in 128
        // (10000000) or 254 (11111110), while an address octet may be any whole number from 0 to
        // 255.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("maskOctet");
        QTest::addColumn<bool>("addressOctet");
        QTest::newRow("0") << "0" << true << true;
        QTest::newRow("000") << "000" << true << true;
        QTest::newRow("128") << "128" << true << true;
        QTest::newRow("254") << "254" << true << true;
        QTest::newRow("255") << "255" << true << true;
        // 25 is 00011001, whose ones do not start at the left, so it suits an address but not a
        // mask.
        QTest::newRow("25") << "25" << false << true;
        QTest::newRow("1") << "1" << false << true;
        QTest::newRow("256") << "256" << false << false;
        QTest::newRow("300") << "300" << false << false;
        QTest::newRow("-1") << "-1" << false << false;
        QTest::newRow("letters") << "abc" << false << false;
        QTest::newRow("fraction") << "1.5" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }
    void octetChecks()
    {
        QFETCH(QString, text);
        QFETCH(bool, maskOctet);
        QFETCH(bool, addressOctet);
        QCOMPARE(IsMaskOctet(text), maskOctet);
        // The presence of a value is tested, not the value itself, because 0 is a valid octet and
        // would read as false.
        QCOMPARE(ipOctetValue(text).has_value(), addressOctet);
    }

    void brokenMask_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<int>("broken");
        // The expected number is the zero-based index of the first octet that breaks the run of
        // ones, or -1 for a mask in one piece.
        QTest::newRow("/24") << "255.255.255.0" << -1;
        QTest::newRow("/0") << "0.0.0.0" << -1;
        QTest::newRow("/32") << "255.255.255.255" << -1;
        QTest::newRow("/18") << "255.255.192.0" << -1;
        QTest::newRow("gap after a zero octet") << "255.0.255.0" << 2;
        QTest::newRow("bits after a zero octet") << "255.255.0.128" << 3;
        // 192 already contains zeros, so only 0 may follow it; the second 192, at index 2, breaks
        // the run although it would be a proper mask octet alone.
        QTest::newRow("two partial octets") << "255.192.192.0" << 2;
        // The zero in front is allowed by itself; the fault lies with the first 255 after it, at
        // index 1.
        QTest::newRow("ones after the first zero") << "0.255.255.255" << 1;
    }
    void brokenMask()
    {
        QFETCH(QString, mask);
        QFETCH(int, broken);
        QCOMPARE(firstBrokenMaskOctet(mask.split(u'.')), broken);
    }
};

// Generates the main function that creates the application object and runs the private slots of
// this class as tests.
QTEST_MAIN(TestIpCalc)
#include "tst_ipcalc.moc"
