#include "addressing/ipcalctext.h"

#include "core/ipv4address.h"

#include <QLocale>
#include <QTest>

using namespace IpCalc;

Q_DECLARE_METATYPE(AddressClass)
Q_DECLARE_METATYPE(AddressUse)
Q_DECLARE_METATYPE(HostUse)

class TestIpCalcText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void octetChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("maskOctet");
        QTest::addColumn<bool>("addressOctet");
        QTest::newRow("0") << "0" << true << true;
        QTest::newRow("000") << "000" << true << true;
        QTest::newRow("128") << "128" << true << true;
        QTest::newRow("254") << "254" << true << true;
        QTest::newRow("255") << "255" << true << true;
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
        QCOMPARE(ipOctetValue(text).has_value(), addressOctet);
    }

    void typeTexts_data()
    {
        QTest::addColumn<AddressClass>("addressClass");
        QTest::addColumn<AddressUse>("use");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("type");
        QTest::newRow("A public") << AddressClass::A << AddressUse::Public << "A" << "Public";
        QTest::newRow("A private") << AddressClass::A << AddressUse::Private << "A" << "Reserved";
        QTest::newRow("A loopback") << AddressClass::A << AddressUse::Loopback << "A" << "Loopback";
        QTest::newRow("B public") << AddressClass::B << AddressUse::Public << "B" << "Public";
        QTest::newRow("B private keeps its spelling") << AddressClass::B << AddressUse::Private << "B" << "Resreved";
        QTest::newRow("C private") << AddressClass::C << AddressUse::Private << "C" << "Reserved";
        QTest::newRow("D") << AddressClass::D << AddressUse::Multicast << "D" << "Multicast(RFC 1112)";
        QTest::newRow("E") << AddressClass::E << AddressUse::Experimental << "E" << "Experemential";
    }
    void typeTexts()
    {
        QFETCH(AddressClass, addressClass);
        QFETCH(AddressUse, use);
        QFETCH(QString, letter);
        QFETCH(QString, type);
        QCOMPARE(classText(addressClass), letter);
        QCOMPARE(typeText({addressClass, use}), type);
    }

    void hostCheckTexts_data()
    {
        QTest::addColumn<HostUse>("use");
        QTest::addColumn<QString>("yesNo");
        QTest::addColumn<QString>("reason");
        QTest::newRow("usable") << HostUse::Usable << "Yes" << "";
        QTest::newRow("class D or E") << HostUse::ClassDOrE << "No" << "(Invalid Class)";
        QTest::newRow("network ID") << HostUse::NetworkId << "No" << "Network ID";
        QTest::newRow("broadcast ID") << HostUse::BroadcastId << "No" << "Broadcast ID";
    }
    void hostCheckTexts()
    {
        QFETCH(HostUse, use);
        QFETCH(QString, yesNo);
        QFETCH(QString, reason);
        const HostCheck check = hostCheckText(use);
        QCOMPARE(check.yesNo, yesNo);
        QCOMPARE(check.reason, reason);
    }

    void hostsTexts_data()
    {
        QTest::addColumn<quint64>("hosts");
        QTest::addColumn<QString>("text");
        QTest::newRow("/31") << quint64(0) << "0";
        QTest::newRow("/32") << quint64(1) << "1";
        QTest::newRow("/24") << quint64(254) << "254";
        QTest::newRow("/18") << quint64(16382) << "16,382";
        QTest::newRow("/0") << quint64(4294967294) << "4,294,967,294";
    }
    void hostsTexts()
    {
        QFETCH(quint64, hosts);
        QFETCH(QString, text);
        QCOMPARE(hostsText(hosts), text);
    }

    void subnetRow()
    {
        const SubnetRange subnet{Ipv4Address::fromOctets(192, 168, 0, 64).toHostOrder(),
                                 Ipv4Address::fromOctets(192, 168, 0, 127).toHostOrder()};
        QCOMPARE(subnetRowText(subnet), QStringLiteral("192.168.0.64\t\t192.168.0.127"));
    }
};

QTEST_MAIN(TestIpCalcText)
#include "tst_ipcalctext.moc"
