#pragma once

#include "platform/interfaces/interfacetable.h"

// Rows for the fake interface table: lo first, as the kernel lists it.
inline InterfaceRow interfaceRow(int index, const char* name, int type, quint64 received = 0, quint64 sent = 0)
{
    InterfaceRow row;
    row.index = index;
    row.name = row.description = QString::fromLatin1(name);
    row.type = type;
    row.octetsReceived = received;
    row.octetsSent = sent;
    return row;
}

// lo with its own traffic, and an Ethernet card.
inline QList<InterfaceRow> loopbackAndEthernet(quint64 loBytes, quint64 received, quint64 sent)
{
    return {interfaceRow(1, "lo", 24, loBytes, loBytes), interfaceRow(2, "eth0", 6, received, sent)};
}

#include <QTest>

// Two polls of the table and the picture each display shows after the
// second: the status bar's 1 both screens lit, 2 the front one (received),
// 3 the back one (sent), 4 dark; the bandwidth window the other way round.
inline void addTrafficCases()
{
    QTest::addColumn<QList<InterfaceRow>>("before");
    QTest::addColumn<QList<InterfaceRow>>("after");
    QTest::addColumn<int>("statusBar");
    QTest::addColumn<int>("bandwidthWindow");
    QTest::newRow("no traffic") << loopbackAndEthernet(0, 100, 10) << loopbackAndEthernet(0, 100, 10) << 4 << 1;
    QTest::newRow("received only") << loopbackAndEthernet(0, 100, 10) << loopbackAndEthernet(0, 101, 10) << 2 << 3;
    QTest::newRow("sent only") << loopbackAndEthernet(0, 100, 10) << loopbackAndEthernet(0, 100, 11) << 3 << 2;
    QTest::newRow("both") << loopbackAndEthernet(0, 100, 10) << loopbackAndEthernet(0, 5000, 5000) << 1 << 4;
    QTest::newRow("loopback traffic alone")
        << loopbackAndEthernet(0, 100, 10) << loopbackAndEthernet(1'000'000, 100, 10) << 4 << 1;
    QTest::newRow("received passes 2^32")
        << loopbackAndEthernet(0, (1ULL << 32) - 10, 10) << loopbackAndEthernet(0, (1ULL << 32) + 10, 10) << 2 << 3;
    QTest::newRow("sent passes 2^31")
        << loopbackAndEthernet(0, 100, (1ULL << 31) - 1) << loopbackAndEthernet(0, 100, 1ULL << 31) << 3 << 2;
}
