#include "netstate/frmipconfig.h"
#include "platform/nameservers/linuxnameservers.h"
#include "platform/networkconfig/linuxnetworkconfig.h"
#include "support/environment.h"
#include "support/privatenetwork.h"
#include "support/windowchecks.h"
#include "support/windowfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <ctime>

namespace {

AdapterInfo adapter(const QString& name, int type, const QByteArray& mac, QList<AdapterAddress> addresses,
                    const QString& gateway = {})
{
    AdapterInfo a;
    a.description = name;
    a.type = type;
    a.physicalAddress = mac;
    a.addresses = std::move(addresses);
    if (!gateway.isEmpty())
        a.gateways << gateway;
    return a;
}

// Runs ip in the test's namespace; why it failed, or an empty text.
QString runIp(const QStringList& arguments)
{
    QProcess ip;
    ip.start(QStringLiteral("ip"), arguments);
    if (!ip.waitForFinished(10000) || ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0)
        return QStringLiteral("ip %1: %2").arg(arguments.join(QLatin1Char(' ')),
                                               QString::fromLocal8Bit(ip.readAllStandardError()).trimmed());
    return {};
}

void setZone(const QByteArray& zone)
{
    qputenv("TZ", zone);
    tzset();
}

} // namespace

class TestFrmIpConfig : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    QPointer<FrmIpConfig> w;

    QString text(const char* name) const { return child<QLineEdit>(w, QLatin1String(name))->text(); }
    QComboBox* combo(const char* name) const { return child<QComboBox>(w, QLatin1String(name)); }

    void open()
    {
        w = f->open<FrmIpConfig>(Tool::FrmIpConfig);
        w->show();
    }

    // Loaded: the host's name is in, or nothing will come.
    void openLoaded()
    {
        open();
        QTRY_VERIFY(!text("Text10").isEmpty());
    }

    void choose(int index)
    {
        QComboBox* box = combo("Combo1");
        box->setFocus();
        // As a user picks from the list: the keyboard walks it.
        while (box->currentIndex() < index)
            QTest::keyClick(box, Qt::Key_Down);
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<WindowFixture>();
        NetworkParams params;
        params.hostName = u"labhost"_qs;
        params.dnsServers = {u"10.200.0.53"_qs};
        f->fakes.networkConfig.params = params;
        f->fakes.networkConfig.adapterList = QList<AdapterInfo>{
            adapter(u"lo"_qs, 24, QByteArray(6, '\0'), {{u"127.0.0.1"_qs, u"255.0.0.0"_qs}}),
            adapter(u"eth0"_qs, 6, QByteArray::fromHex("000a959d6816"),
                    {{u"10.200.1.2"_qs, u"255.255.255.0"_qs}, {u"10.200.9.9"_qs, u"255.255.0.0"_qs}},
                    u"10.200.1.1"_qs),
            adapter(u"tun7"_qs, 71, QByteArray(), {{u"10.8.0.6"_qs, u"255.255.255.252"_qs}}, u"10.8.0.5"_qs),
        };
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void cleanup()
    {
        f.reset();
        qunsetenv("TZ");
        tzset();
    }

    void hostInformation()
    {
        openLoaded();
        QCOMPARE(w->windowTitle(), u"TCP/IP Configuration"_qs);
        QCOMPARE(text("Text10"), u"labhost"_qs);
        QCOMPARE(combo("Combo2")->count(), 1);
        QCOMPARE(combo("Combo2")->currentText(), u"10.200.0.53"_qs);
        // Linux has no NetBIOS node and no WINS proxy.
        QCOMPARE(text("Text13"), u"Unknown node type"_qs);
        QCOMPARE(text("Text14"), QString());
        QCOMPARE(text("Text15"), u"No"_qs);
        QCOMPARE(text("Text16"), u"No"_qs);
        QCOMPARE(text("Text17"), u"No"_qs);
    }

    void dnsServersInOrder()
    {
        f->fakes.networkConfig.params->dnsServers = {u"10.200.0.53"_qs, u"::1"_qs, u"10.200.0.54"_qs};
        f->fakes.networkConfig.params->enableRouting = true;
        openLoaded();
        QCOMPARE(combo("Combo2")->count(), 3);
        QCOMPARE(combo("Combo2")->itemText(1), u"::1"_qs);
        QCOMPARE(combo("Combo2")->currentIndex(), 0);
        QCOMPARE(text("Text15"), u"Yes"_qs);
    }

    void noDnsServerIsOneEmptyEntry()
    {
        f->fakes.networkConfig.params->dnsServers.clear();
        openLoaded();
        QCOMPARE(combo("Combo2")->count(), 1);
        QCOMPARE(combo("Combo2")->currentText(), QString());
    }

    void firstAdapterShownAtOnce()
    {
        openLoaded();
        QCOMPARE(combo("Combo1")->count(), 3);
        QCOMPARE(combo("Combo1")->itemText(1), u"eth0"_qs);
        QTRY_COMPARE(text("Text12"), u"Loopback adapter "_qs);
        QCOMPARE(text("Text1"), u"00-00-00-00-00-00"_qs);
        QCOMPARE(text("Text2"), u"127.0.0.1"_qs);
    }

    // The second address stands with its own mask.
    void secondAddressWithItsMask()
    {
        openLoaded();
        choose(1);
        QCOMPARE(text("Text12"), u"Ethernet adapter "_qs);
        QCOMPARE(text("Text1"), u"00-0A-95-9D-68-16"_qs);
        QCOMPARE(text("Text2"), u"10.200.9.9"_qs);
        QCOMPARE(text("Text3"), u"255.255.0.0"_qs);
        QCOMPARE(text("Text4"), u"10.200.1.1"_qs);
        QCOMPARE(text("Text11"), u"No"_qs);
    }

    // A VPN's tun link has no hardware address; it is an adapter like any
    // other, with its address and mask, and every link is listed.
    void tunLinkIsListedWithItsAddress()
    {
        requireEnvironment(Need::PrivateNetwork);
        if (const QString failure = addTunLink(u"t0"_qs, u"10.77.0.1/30"_qs); !failure.isEmpty())
            QSKIP(qPrintable(u"needs a tun link (root, /dev/net/tun): "_qs + failure));
        LinuxNameServers servers;
        LinuxNetworkConfig real(servers);
        f->platform.networkConfig = &real;
        openLoaded();
        QCOMPARE(combo("Combo1")->count(), ipLinkCount());
        const int tun = combo("Combo1")->findText(u"t0"_qs);
        QVERIFY(tun >= 0);
        choose(tun);
        QCOMPARE(text("Text12"), u"Other adapter "_qs);
        QCOMPARE(text("Text1"), QString());
        QCOMPARE(text("Text2"), u"10.77.0.1"_qs);
        QCOMPARE(text("Text3"), u"255.255.255.252"_qs);
    }

    // Each adapter lists its own IPv6 addresses with their prefixes, the
    // first one showing; one without any leaves the list empty. The IPv4
    // boxes show what they always did.
    void ipv6AddressesOfEachAdapter()
    {
        (*f->fakes.networkConfig.adapterList)[1].ipv6Addresses = {
            {*IpAddress::parse(u"fd00:200:5::2"_qs), 64},
            {*IpAddress::parse(u"fe80::20a:95ff:fe9d:6816"_qs), 64},
        };
        openLoaded();
        QComboBox* ipv6 = combo("cboIpv6Addresses");
        QTRY_COMPARE(text("Text2"), u"127.0.0.1"_qs);
        QCOMPARE(ipv6->count(), 0);
        choose(1);
        QCOMPARE(text("Text2"), u"10.200.9.9"_qs);
        QCOMPARE(text("Text3"), u"255.255.0.0"_qs);
        QCOMPARE(ipv6->count(), 2);
        QCOMPARE(ipv6->itemText(0), u"fd00:200:5::2/64"_qs);
        QCOMPARE(ipv6->itemText(1), u"fe80::20a:95ff:fe9d:6816/64"_qs);
        QCOMPARE(ipv6->currentText(), u"fd00:200:5::2/64"_qs);
        QCOMPARE(QAccessible::queryAccessibleInterface(ipv6)->text(QAccessible::Name), u"IPv6 Addresses"_qs);
        choose(2);
        QCOMPARE(text("Text2"), u"10.8.0.6"_qs);
        QCOMPARE(ipv6->count(), 0);
    }

    // Addresses the test gives the loopback link of its own namespace show
    // with their prefixes beside the kernel's ::1, read from the system.
    void ipv6AddressesOfARealLink()
    {
        requireEnvironment(Need::PrivateNetwork);
        for (const QString& address : {u"fd00:200:5::2/64"_qs, u"fd00:200:6::7/60"_qs}) {
            const QString failure =
                runIp({u"-6"_qs, u"addr"_qs, u"add"_qs, address, u"dev"_qs, u"lo"_qs, u"nodad"_qs});
            if (!failure.isEmpty())
                QSKIP(qPrintable(u"needs IPv6 in the namespace: "_qs + failure));
        }
        LinuxNameServers servers;
        LinuxNetworkConfig real(servers);
        f->platform.networkConfig = &real;
        openLoaded();
        choose(combo("Combo1")->findText(u"lo"_qs));
        QCOMPARE(text("Text2"), u"127.0.0.1"_qs);
        QCOMPARE(text("Text3"), u"255.0.0.0"_qs);
        QComboBox* ipv6 = combo("cboIpv6Addresses");
        QStringList shown;
        for (int i = 0; i < ipv6->count(); ++i)
            shown << ipv6->itemText(i);
        // The kernel lists the newest first within a scope: compared as a set.
        shown.sort();
        QCOMPARE(shown, (QStringList{u"::1/128"_qs, u"fd00:200:5::2/64"_qs, u"fd00:200:6::7/60"_qs}));
        QCOMPARE(ipv6->currentIndex(), 0);
    }

    void thirdAdapter()
    {
        openLoaded();
        const int readsBefore = f->fakes.networkConfig.adapterReads;
        choose(2);
        QCOMPARE(text("Text12"), u"Other adapter "_qs);
        QCOMPARE(text("Text1"), QString());
        QCOMPARE(text("Text2"), u"10.8.0.6"_qs);
        QCOMPARE(text("Text3"), u"255.255.255.252"_qs);
        QCOMPARE(text("Text4"), u"10.8.0.5"_qs);
        // Every choice reads the adapters afresh.
        QVERIFY(f->fakes.networkConfig.adapterReads > readsBefore);
    }

    void typeNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("6") << 6 << u"Ethernet adapter "_qs;
        QTest::newRow("9") << 9 << u"Token Ring adapter "_qs;
        QTest::newRow("15") << 15 << u"FDDI adapter "_qs;
        QTest::newRow("23") << 23 << u"PPP adapter"_qs;
        QTest::newRow("24") << 24 << u"Loopback adapter "_qs;
        QTest::newRow("28") << 28 << u"Slip adapter "_qs;
        QTest::newRow("71") << 71 << u"Other adapter "_qs;
        QTest::newRow("1") << 1 << u"Other adapter "_qs;
    }
    void typeNames()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QCOMPARE(adapterTypeName(type), name);
    }

    void nodeTypes()
    {
        const std::pair<int, const char*> names[] = {{0, "Unknown node type"}, {1, "Broadcast"}, {2, "Peer to peer"},
                                                     {4, "Mixed"},            {8, "Hybrid"},    {3, "Unknown node type"}};
        for (const auto& [type, name] : names)
            QCOMPARE(nodeTypeName(type), QLatin1String(name));
    }

    // No lease leaves both boxes empty, DHCP on or off.
    void noLeaseShowsEmptyBoxes()
    {
        (*f->fakes.networkConfig.adapterList)[0].dhcpEnabled = true;
        (*f->fakes.networkConfig.adapterList)[0].dhcpServer = u"10.200.0.1"_qs;
        openLoaded();
        QTRY_COMPARE(text("Text11"), u"Yes"_qs);
        QCOMPARE(text("Text5"), u"10.200.0.1"_qs);
        QCOMPARE(text("Text8"), QString());
        QCOMPARE(text("Text9"), QString());
        choose(1);
        QCOMPARE(text("Text11"), u"No"_qs);
        QCOMPARE(text("Text8"), QString());
    }

    void leaseInLocalTime_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("obtained");
        QTest::addColumn<QString>("expires");
        QTest::newRow("Pacific") << QByteArray("America/Los_Angeles") << u"Thu, Jan 01, 1970 04:00:00 pm"_qs
                                 << u"Fri, Jan 02, 1970 04:00:00 pm"_qs;
        QTest::newRow("UTC") << QByteArray("UTC") << u"Fri, Jan 02, 1970 12:00:00 am"_qs
                             << u"Sat, Jan 03, 1970 12:00:00 am"_qs;
        QTest::newRow("Berlin") << QByteArray("Europe/Berlin") << u"Fri, Jan 02, 1970 01:00:00 am"_qs
                                << u"Sat, Jan 03, 1970 01:00:00 am"_qs;
    }
    void leaseInLocalTime()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, obtained);
        QFETCH(QString, expires);
        setZone(zone);
        AdapterInfo& eth0 = (*f->fakes.networkConfig.adapterList)[1];
        eth0.dhcpEnabled = true;
        eth0.leaseObtained = 86400;
        eth0.leaseExpires = 2 * 86400;
        openLoaded();
        choose(1);
        QCOMPARE(text("Text8"), obtained);
        QCOMPARE(text("Text9"), expires);
    }

    void leaseWithoutAnEnd()
    {
        setZone("UTC");
        AdapterInfo& eth0 = (*f->fakes.networkConfig.adapterList)[1];
        eth0.dhcpEnabled = true;
        eth0.leaseObtained = 86400;
        openLoaded();
        choose(1);
        QCOMPARE(text("Text8"), u"Fri, Jan 02, 1970 12:00:00 am"_qs);
        QCOMPARE(text("Text9"), QString());
    }

    void unreadableHostRecordListsNoAdapter()
    {
        f->fakes.networkConfig.params.reset();
        open();
        QTest::qWait(50);
        QCOMPARE(combo("Combo1")->count(), 0);
        QCOMPARE(text("Text10"), QString());
    }

    void unreadableAdaptersKeepHostInformation()
    {
        f->fakes.networkConfig.adapterList.reset();
        openLoaded();
        QCOMPARE(combo("Combo1")->count(), 0);
        QCOMPARE(text("Text12"), QString());
    }

    // A screen reader used to announce both lists by what they showed
    // ("lo", "10.200.0.53") instead of what they are.
    void listsAreAnnouncedByTheirCaptions()
    {
        openLoaded();
        choose(1);
        for (auto [name, caption] : {std::pair{"Combo1", "Adapter"}, std::pair{"Combo2", "DNS Servers"}}) {
            QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(combo(name));
            QCOMPARE(reader->text(QAccessible::Name), QLatin1String(caption));
            QCOMPARE(reader->text(QAccessible::Value), combo(name)->currentText());
        }
        QCOMPARE(combo("Combo1")->currentText(), u"eth0"_qs);
        const QString fault = WindowChecks::accessibleNamesSayWhat(w);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void layoutAndAccessibility()
    {
        openLoaded();
        const QString fault = WindowChecks::fitsAtMinimumSize(w);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const QString clash = WindowChecks::accessibleNamesUnique(w);
        QVERIFY2(clash.isEmpty(), qPrintable(clash));
        QVERIFY(child<QLineEdit>(w, u"Text2"_qs)->isReadOnly());
        QVERIFY(!child<QLineEdit>(w, u"Text13"_qs)->isReadOnly());
    }
};

HALVIX_PRIVATE_NETWORK_MAIN(TestFrmIpConfig)

#include "tst_frmipconfig.moc"
