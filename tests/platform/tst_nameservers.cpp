/*
 * Checks how name servers are read from resolv.conf text and files, and how kernel hardware types
 * map to interface-table types. The text cases call resolvConfNameServers directly, while
 * readsTheFile goes through LinuxNameServers with a path of its own, so the machine's real
 * configuration plays no part.
 */
#include "platform/interfaces/interfacetype.h"
#include "platform/nameservers/linuxnameservers.h"
#include "platform/nameservers/resolvconf.h"

#include <QTemporaryDir>
#include <QTest>

#include <net/if_arp.h>

class TestNameServers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolvConf_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("file order") << QByteArray("nameserver 10.0.0.2\nnameserver 10.0.0.1\n")
                                    << QStringList{QStringLiteral("10.0.0.2"), QStringLiteral("10.0.0.1")};
        // Both comment signs hide a line, a tab separates as well as a space, and text after the
        // address is dropped.
        QTest::newRow("comments and options")
            << QByteArray("# nameserver 1.1.1.1\n; nameserver 1.0.0.1\nsearch lab\noptions ndots:2\n"
                          "nameserver\t127.0.0.53  # the stub\n")
            << QStringList{QStringLiteral("127.0.0.53")};
        // The carriage return must not stick to ::1, and the %eth0 scope stays part of the
        // address.
        QTest::newRow("IPv6 and a scope") << QByteArray("nameserver ::1\r\nnameserver fe80::1%eth0\n")
                                          << QStringList{QStringLiteral("::1"), QStringLiteral("fe80::1%eth0")};
        QTest::newRow("no servers") << QByteArray("search example\n") << QStringList{};
        QTest::newRow("empty") << QByteArray() << QStringList{};
        // A host name, a longer keyword and a missing value are skipped one by one; the good line
        // after them still counts.
        QTest::newRow("not an address or a keyword")
            << QByteArray("nameserver ns1.example\nnameservers 10.0.0.9\nnameserver\nnameserver 10.0.0.3\n")
            << QStringList{QStringLiteral("10.0.0.3")};
    }
    void resolvConf()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, expected);
        QCOMPARE(resolvConfNameServers(text), expected);
    }

    void readsTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("resolv.conf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("nameserver 127.0.0.1\n");
        // Closing flushes the buffered text, so the reader below finds it on disk.
        file.close();
        QCOMPARE(LinuxNameServers(path).nameServers(), QStringList{QStringLiteral("127.0.0.1")});
        // A missing file gives an empty list, the same as a file that names no servers.
        QCOMPARE(LinuxNameServers(dir.filePath(QStringLiteral("missing"))).nameServers(), QStringList{});
    }

    void interfaceTypes_data()
    {
        QTest::addColumn<unsigned>("hardwareType");
        QTest::addColumn<int>("expected");
        // The casts matter: a value streamed into a row must have exactly the type of its column,
        // and the ARPHRD constants are plain ints.
        QTest::newRow("ether") << unsigned(ARPHRD_ETHER) << 6;
        QTest::newRow("loopback") << unsigned(ARPHRD_LOOPBACK) << 24;
        QTest::newRow("ppp") << unsigned(ARPHRD_PPP) << 23;
        QTest::newRow("slip") << unsigned(ARPHRD_SLIP) << 28;
        QTest::newRow("fddi") << unsigned(ARPHRD_FDDI) << 15;
        QTest::newRow("token ring") << unsigned(ARPHRD_IEEE802_TR) << 9;
        // Hardware types without a counterpart in the mapping fall back to 1, "other" in the
        // interface table.
        QTest::newRow("ipip tunnel") << unsigned(ARPHRD_TUNNEL) << 1;
        QTest::newRow("none") << unsigned(ARPHRD_NONE) << 1;
    }
    void interfaceTypes()
    {
        QFETCH(unsigned, hardwareType);
        QFETCH(int, expected);
        QCOMPARE(interfaceTypeFromArphrd(hardwareType), expected);
    }
};

QTEST_GUILESS_MAIN(TestNameServers)
#include "tst_nameservers.moc"
