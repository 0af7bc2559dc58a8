#include "engine/netstate/interfacetotals.h"
#include "netstate/interfacerows.h"

#include <QTest>

class TestInterfaceTotals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void totalsLeaveOutLoopback_data()
    {
        QTest::addColumn<QList<InterfaceRow>>("rows");
        QTest::addColumn<quint64>("received");
        QTest::addColumn<quint64>("sent");
        QTest::newRow("no rows") << QList<InterfaceRow>{} << quint64(0) << quint64(0);
        QTest::newRow("lo alone") << QList<InterfaceRow>{interfaceRow(1, "lo", 24, 900, 900)} << quint64(0)
                                  << quint64(0);
        QTest::newRow("lo and eth0") << loopbackAndEthernet(900, 100, 10) << quint64(100) << quint64(10);
        QTest::newRow("past 2^32 and 2^31")
            << QList<InterfaceRow>{interfaceRow(1, "lo", 24), interfaceRow(2, "eth0", 6, 5'000'000'000ULL, 1ULL << 31),
                                   interfaceRow(3, "ppp0", 23, 1ULL << 32, 1ULL << 31)}
            << quint64(9'294'967'296ULL) << quint64(1ULL << 32);
        QList<InterfaceRow> hundred{interfaceRow(1, "lo", 24, 1, 1)};
        for (int i = 2; i <= 100; ++i)
            hundred << interfaceRow(i, "veth", 6, 1000, 1);
        QTest::newRow("100 rows") << hundred << quint64(99'000) << quint64(99);
        QTest::newRow("no wrap at 2^64")
            << QList<InterfaceRow>{interfaceRow(2, "a", 6, ~0ULL - 5, 0), interfaceRow(3, "b", 6, 10, 0)} << ~0ULL
            << quint64(0);
    }
    void totalsLeaveOutLoopback()
    {
        QFETCH(QList<InterfaceRow>, rows);
        QFETCH(quint64, received);
        QFETCH(quint64, sent);
        const InterfaceTotals totals = interfaceTotals(rows);
        QCOMPARE(totals.bytesReceived, received);
        QCOMPARE(totals.bytesSent, sent);
    }
};

QTEST_GUILESS_MAIN(TestInterfaceTotals)
#include "tst_interfacetotals.moc"
