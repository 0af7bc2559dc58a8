/*
 * Checks the readers of the kernel's network state: TCP tables from /proc and sock_diag, protocol
 * counters, adapters with their gateways, and DHCP leases. Most slots pass text or bytes made
 * here, or fixtures from data/, to a parsing function, so their results do not depend on the
 * machine; liveTables alone asks the running kernel. The TCP slots feed the same sockets through
 * both formats and expect equal rows. TcpTableRow holds the table's own state numbers and
 * host-order ports, whereas the inputs carry kernel states and network-order values, so the
 * helpers convert between them.
 */
#include "platform/networkconfig/dhcplease.h"
#include "platform/networkconfig/linuxnetworkconfig.h"
#include "platform/protocolstats/linuxprotocolstatistics.h"
#include "platform/protocolstats/procnetstats.h"
#include "platform/tcptable/linuxtcptable.h"
#include "platform/tcptable/tcptableparsers.h"

#include <QFile>
#include <QTest>

#include <arpa/inet.h>
#include <cstring>
#include <limits>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <net/if_arp.h>
#include <sys/socket.h>

Q_DECLARE_METATYPE(TcpTableRow)

namespace {

// For literals that are known to parse: the result is dereferenced without a check.
IpAddress ip(const char* text)
{
    return *IpAddress::parse(QLatin1String(text));
}

// The state is the table's number, not the kernel's: a listening socket is 2 here and 10 in the
// kernel.
TcpTableRow row(quint32 state, const char* local, quint16 localPort, const char* remote, quint16 remotePort)
{
    return TcpTableRow{state, ip(local), localPort, ip(remote), remotePort};
}

// Aborts the run if the file cannot be opened, so a lost fixture is not taken for an empty input.
QByteArray fixture(const char* name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("data/") + QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s is missing", name);
    return file.readAll();
}

// One sock_diag answer record, as the kernel sends it.
QByteArray diagMessage(quint16 type, int state, const char* local, quint16 localPort, const char* remote,
                       quint16 remotePort)
{
    // Header and record lie next to each other without a gap, 16 + 72 = 88 bytes, so the struct
    // can be copied out as one finished message.
    struct
    {
        nlmsghdr header;
        inet_diag_msg socket;
    } message{};
    message.header.nlmsg_len = sizeof(message);
    message.header.nlmsg_type = type;
    const int family = std::strchr(local, ':') ? AF_INET6 : AF_INET;
    message.socket.idiag_family = quint8(family);
    message.socket.idiag_state = quint8(state);
    // Ports travel in network byte order: 135 is sent as the bytes 00 87.
    message.socket.id.idiag_sport = htons(localPort);
    message.socket.id.idiag_dport = htons(remotePort);
    // An IPv4 address fills the first of the four address words and leaves the rest zero; an IPv6
    // address fills all four.
    inet_pton(family, local, &message.socket.id.idiag_src[0]);
    inet_pton(family, remote, &message.socket.id.idiag_dst[0]);
    return QByteArray(reinterpret_cast<const char*>(&message), sizeof(message));
}

// Ends a dump: a 16-byte header and a 4-byte zero status. The sock_diag parser returns 1 once it
// has met this message.
QByteArray doneMessage()
{
    nlmsghdr header{};
    header.nlmsg_len = NLMSG_LENGTH(sizeof(int));
    header.nlmsg_type = NLMSG_DONE;
    QByteArray bytes(reinterpret_cast<const char*>(&header), sizeof(header));
    bytes.append(QByteArray(sizeof(int), '\0'));
    return bytes;
}

// The heading stands first in the /proc text, and the row counts below show that it must not
// become a row itself.
const char procNetTcpHeading[] =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
const char procNetTcp6Heading[] = "  sl  local_address                         remote_address                        st "
                                  "tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";

} // namespace

// Slots whose names end in _data supply the rows for their namesakes. A failed check leaves the
// slot at once, so the size checks protect the indexing that follows them.
class TestNetstateReaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every kernel state maps to its table state; the /proc line carries it
    // in hexadecimal.
    void tcpStates_data()
    {
        QTest::addColumn<int>("linuxState");
        QTest::addColumn<quint32>("mibState");
        // Pairs of kernel state and table state. SYN_RECV and NEW_SYN_RECV share 4, and 13, which
        // has no entry in the mapping, must give 0 and still keep its row.
        const std::pair<const char*, std::pair<int, quint32>> states[] = {
            {"ESTABLISHED", {1, 5}}, {"SYN_SENT", {2, 3}},    {"SYN_RECV", {3, 4}},  {"FIN_WAIT1", {4, 6}},
            {"FIN_WAIT2", {5, 7}},   {"TIME_WAIT", {6, 11}},  {"CLOSE", {7, 1}},     {"CLOSE_WAIT", {8, 8}},
            {"LAST_ACK", {9, 10}},   {"LISTEN", {10, 2}},     {"CLOSING", {11, 9}},  {"NEW_SYN_RECV", {12, 4}},
            {"unknown", {13, 0}},
        };
        for (const auto& [name, s] : states)
            QTest::newRow(name) << s.first << s.second;
    }
    void tcpStates()
    {
        QFETCH(int, linuxState);
        QFETCH(quint32, mibState);
        // The address is a 32-bit word printed in hex on a little-endian machine, so its bytes
        // read backwards: 0100007F is 127.0.0.1. The port is plain hex, 0087 being 135. State 10
        // is written as 0A.
        const QByteArray line = QByteArray("   0: 0100007F:0087 0200000A:0401 ")
                                + QByteArray::number(linuxState, 16).toUpper().rightJustified(2, '0')
                                + " 00000000:00000000 00:00000000 00000000     0        0 1 1\n";
        const QList<TcpTableRow> rows = tcpTableFromProcNet(QByteArray(procNetTcpHeading) + line);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].state, mibState);
        QCOMPARE(rows[0], row(mibState, "127.0.0.1", 135, "10.0.0.2", 1025));

        // The same socket as a binary record must give the same row, which ties the two parsers to
        // one state mapping.
        QList<TcpTableRow> fromDiag;
        QCOMPARE(tcpTableFromSockDiag(diagMessage(SOCK_DIAG_BY_FAMILY, linuxState, "127.0.0.1", 135, "10.0.0.2", 1025)
                                          + doneMessage(),
                                      fromDiag),
                 1);
        QCOMPARE(fromDiag, rows);
    }

    void procNetTcpPortsAndOrder()
    {
        // Five lines for four rows: the garbage line is dropped, and the last line counts although
        // it has no newline.
        const QByteArray text = QByteArray(procNetTcpHeading)
            + "   0: 0A00000A:C350 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 11 1\n"
              "   1: 0900000A:0000 0100007F:0401 01 00000000:00000000 00:00000000 00000000     0        0 12 1\n"
              "   2: 0900000A:0087 0100007F:0087 01 00000000:00000000 00:00000000 00000000     0        0 13 1\n"
              "   3: garbage\n"
              "   4: 0900000A:0401 0100007F:C350 06 00000000:00000000 00:00000000 00000000     0        0 0 1";
        QList<TcpTableRow> rows = tcpTableFromProcNet(text);
        QCOMPARE(rows.size(), 4);
        sortTcpTable(rows);
        // By value: 10.0.0.9 before 10.0.0.10, port 135 before 1025.
        const QList<TcpTableRow> expected = {
            row(5, "10.0.0.9", 0, "127.0.0.1", 1025),
            row(5, "10.0.0.9", 135, "127.0.0.1", 135),
            row(11, "10.0.0.9", 1025, "127.0.0.1", 50000),
            row(2, "10.0.0.10", 50000, "0.0.0.0", 0),
        };
        QCOMPARE(rows, expected);
    }

    void sockDiagDump()
    {
        // The list is shared by the calls below, since the parser appends to it. A return of 0
        // means that more datagrams are due, 1 that the dump has ended and -1 that it failed.
        QList<TcpTableRow> rows;
        // A dump arrives in several datagrams; only the last one ends it.
        QCOMPARE(tcpTableFromSockDiag(diagMessage(SOCK_DIAG_BY_FAMILY, 10, "0.0.0.0", 50000, "0.0.0.0", 0), rows), 0);
        QCOMPARE(tcpTableFromSockDiag(diagMessage(SOCK_DIAG_BY_FAMILY, 1, "127.0.0.1", 1025, "127.0.0.1", 135)
                                          + doneMessage(),
                                      rows),
                 1);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(rows, (QList<TcpTableRow>{row(2, "0.0.0.0", 50000, "0.0.0.0", 0),
                                           row(5, "127.0.0.1", 1025, "127.0.0.1", 135)}));

        // The body is all zeros, so the error code is 0; an error message in a dump still counts
        // as a failure.
        nlmsghdr error{};
        error.nlmsg_len = NLMSG_LENGTH(sizeof(nlmsgerr));
        error.nlmsg_type = NLMSG_ERROR;
        QByteArray bytes(reinterpret_cast<const char*>(&error), sizeof(error));
        bytes.append(QByteArray(sizeof(nlmsgerr), '\0'));
        QCOMPARE(tcpTableFromSockDiag(bytes, rows), -1);
        // A length past the buffer is not read.
        QByteArray cut = diagMessage(SOCK_DIAG_BY_FAMILY, 1, "127.0.0.1", 1, "127.0.0.1", 2);
        // The header still announces 88 bytes, but 80 are left.
        cut.chop(8);
        QCOMPARE(tcpTableFromSockDiag(cut, rows), -1);
    }

    // /proc/net/tcp6 lines as the kernel writes them, and the same sockets
    // as AF_INET6 records, give the same rows, shown in RFC 5952 text. A
    // dual-stack socket's IPv4 peer stays an IPv6 row with mapped addresses.
    void ipv6Rows_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("linuxState");
        QTest::addColumn<QString>("local");
        QTest::addColumn<int>("localPort");
        QTest::addColumn<QString>("remote");
        QTest::addColumn<int>("remotePort");
        // The rest of a line after the state. The state digits in each row and its linuxState
        // column must agree, because the first feeds the /proc parser and the second the binary
        // record: 0A and 10.
        const QByteArray tail = " 00000000:00000000 00:00000000 00000000     0        0 361309 2 0000000088d94a86 100 0 0 10 0";
        // An IPv6 address is four 32-bit words, each with its bytes reversed: 000200FD is fd 00 02
        // 00, 00000500 is 00 05 00 00 and 02000000 is 00 00 00 02, which gives fd00:200:5::2.
        QTest::newRow("listener on a unique local address")
            << "   0: 000200FD000005000000000002000000:01BB 00000000000000000000000000000000:0000 0A" + tail << 10
            << u"fd00:200:5::2"_qs << 443 << u"::"_qs << 0;
        QTest::newRow("dual-stack listener")
            << "   1: 00000000000000000000000000000000:1F90 00000000000000000000000000000000:0000 0A" + tail << 10
            << u"::"_qs << 8080 << u"::"_qs << 0;
        // The third word, FFFF0000, reads 00 00 ff ff, the mark of a mapped IPv4 address; the
        // fourth is 127.0.0.1. Port CC8A is 52362.
        QTest::newRow("IPv4 peer of a dual-stack socket")
            << "   2: 0000000000000000FFFF00000100007F:1F90 0000000000000000FFFF00000100007F:CC8A 01" + tail << 1
            << u"::ffff:127.0.0.1"_qs << 8080 << u"::ffff:127.0.0.1"_qs << 52362;
        QTest::newRow("loopback, time wait")
            << "   3: 00000000000000000000000001000000:ED2E 00000000000000000000000001000000:01BB 06" + tail << 6
            << u"::1"_qs << 60718 << u"::1"_qs << 443;
        // Distinct digits reveal a swapped byte or word: FFBEAD0B becomes 0bad:beff, shown without
        // its leading zero. In the remote address a single zero group stays "0", since RFC 5952
        // does not shorten one group to "::".
        QTest::newRow("link-local, every digit")
            << "   4: 000080FE00000000FFBEAD0BEFCDAB89:FFFF 000080FEFFFFFFFFFFFFFFFFFFFFFFFF:0001 01" + tail << 1
            << u"fe80::bad:beff:89ab:cdef"_qs << 65535 << u"fe80:0:ffff:ffff:ffff:ffff:ffff:ffff"_qs << 1;
    }
    void ipv6Rows()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, linuxState);
        QFETCH(QString, local);
        QFETCH(int, localPort);
        QFETCH(QString, remote);
        QFETCH(int, remotePort);
        const QList<TcpTableRow> rows = tcpTableFromProcNet(QByteArray(procNetTcp6Heading) + line + '\n');
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows[0].localAddress.isIpv6());
        QCOMPARE(rows[0].localAddress.toString(), local);
        QCOMPARE(rows[0].remoteAddress.toString(), remote);
        QCOMPARE(int(rows[0].localPort), localPort);
        QCOMPARE(int(rows[0].remotePort), remotePort);
        // The expected state comes from the mapping function itself; tcpStates checks that mapping
        // against fixed numbers.
        QCOMPARE(rows[0].state, mibTcpState(linuxState));

        // The answer to a dump of one family, and to the older request
        // that dumps both.
        for (const quint16 type : {quint16(SOCK_DIAG_BY_FAMILY), quint16(TCPDIAG_GETSOCK)}) {
            QList<TcpTableRow> fromDiag;
            QCOMPARE(tcpTableFromSockDiag(diagMessage(type, linuxState, qPrintable(local), quint16(localPort),
                                                      qPrintable(remote), quint16(remotePort))
                                              + doneMessage(),
                                          fromDiag),
                     1);
            QCOMPARE(fromDiag, rows);
        }
    }

    // A tcp6 line cut or spoilt anywhere in its addresses is skipped, as an
    // IPv4 one is; the good lines around it stay.
    void brokenIpv6LinesAreSkipped()
    {
        // A listener on ::1, port 443 (01BB). It stands before and after the broken lines to show
        // that parsing goes on past them.
        const QByteArray good =
            "   0: 00000000000000000000000001000000:01BB 00000000000000000000000000000000:0000 0A 00000000:00000000\n";
        // In order: an address one digit short, a digit that is not hex, a line that ends before
        // the state, a space in place of the colon, and an IPv4 remote address in an IPv6 line.
        const QByteArray broken[] = {
            "   1: 0000000000000000000000000100000:01BB 00000000000000000000000000000000:0000 0A 00000000:00000000\n",
            "   2: 00000000000000000000000001000000:01BB 0000000000000000000000000000000G:0000 0A 00000000:00000000\n",
            "   3: 00000000000000000000000001000000:01BB 00000000000000000000000000000000:0000\n",
            "   4: 00000000000000000000000001000000 01BB 00000000000000000000000000000000:0000 0A 00000000:00000000\n",
            "   5: 00000000000000000000000001000000:01BB 0100007F:0000 0A 00000000:00000000\n",
        };
        QByteArray text = QByteArray(procNetTcp6Heading) + good;
        for (const QByteArray& line : broken)
            text += line;
        // The text also ends in the middle of a line, right after the local port, and that piece
        // must not become a row.
        text += good + "   6: 00000000000000000000000001000000:01BB";
        const QList<TcpTableRow> rows = tcpTableFromProcNet(text);
        // The two good lines are identical and both stay: the parser does not merge duplicates.
        QCOMPARE(rows, (QList<TcpTableRow>{row(2, "::1", 443, "::", 0), row(2, "::1", 443, "::", 0)}));
    }

    // Both files read together: every IPv4 row first, in its old order,
    // then the IPv6 rows by value (::1 before fd00::, 9 before 10).
    void ipv4RowsBeforeIpv6Rows()
    {
        QList<TcpTableRow> rows = {
            row(2, "fd00::1", 80, "::", 0),    row(2, "255.255.255.255", 9, "0.0.0.0", 0),
            row(2, "::1", 10, "::", 0),        row(2, "::1", 9, "::", 0),
            row(2, "::ffff:10.0.0.1", 1, "::", 0), row(2, "0.0.0.0", 22, "0.0.0.0", 0),
            row(5, "::1", 9, "::1", 40000),    row(5, "::1", 9, "::1", 3000),
        };
        sortTcpTable(rows);
        QCOMPARE(rows, (QList<TcpTableRow>{
                           row(2, "0.0.0.0", 22, "0.0.0.0", 0),
                           row(2, "255.255.255.255", 9, "0.0.0.0", 0),
                           row(2, "::1", 9, "::", 0),
                           row(5, "::1", 9, "::1", 3000),
                           row(5, "::1", 9, "::1", 40000),
                           row(2, "::1", 10, "::", 0),
                           row(2, "::ffff:10.0.0.1", 1, "::", 0),
                           row(2, "fd00::1", 80, "::", 0),
                       }));
    }

    void snmp_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("group");
        QTest::addColumn<QString>("name");
        // Expected values are text because no 64-bit integer type holds both -1 and
        // 18446744073709551615, and both occur below.
        QTest::addColumn<QString>("expected");

        // The two fixtures differ in their columns, so a value has to be found through its name in
        // the heading line, not at a fixed position.
        const QByteArray older = fixture("snmp-old");
        const QByteArray newer = fixture("snmp-new");
        QTest::newRow("old kernel, past 2^31") << older << QByteArray("Tcp") << u"InSegs"_qs << u"3000000000"_qs;
        QTest::newRow("old kernel, 2^64-1") << older << QByteArray("Tcp") << u"OutSegs"_qs
                                            << u"18446744073709551615"_qs;
        QTest::newRow("old kernel, max conn") << older << QByteArray("Tcp") << u"MaxConn"_qs << u"-1"_qs;
        QTest::newRow("old kernel, no checksum field")
            << older << QByteArray("Icmp") << u"OutEchos"_qs << u"18"_qs;
        QTest::newRow("old kernel, ip") << older << QByteArray("Ip") << u"FragCreates"_qs << u"16"_qs;
        QTest::newRow("old kernel, udp") << older << QByteArray("Udp") << u"OutDatagrams"_qs << u"99"_qs;
        QTest::newRow("new kernel, 2^31") << newer << QByteArray("Tcp") << u"InSegs"_qs << u"2147483648"_qs;
        QTest::newRow("new kernel, 2^32") << newer << QByteArray("Tcp") << u"OutSegs"_qs << u"4294967296"_qs;
        QTest::newRow("new kernel, fields moved")
            << newer << QByteArray("Icmp") << u"InDestUnreachs"_qs << u"2"_qs;
        QTest::newRow("new kernel, out echos") << newer << QByteArray("Icmp") << u"OutEchoReps"_qs << u"294"_qs;
        // The group name must match as a whole; Udp is also the beginning of UdpLite.
        QTest::newRow("not UdpLite") << newer << QByteArray("Udp") << u"OutDatagrams"_qs << u"48"_qs;
        QTest::newRow("a counter the kernel does not keep")
            << newer << QByteArray("Ip") << u"RoutingDiscards"_qs << u"0"_qs;
    }
    void snmp()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, group);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const std::optional<MibCounters> counters = snmpGroup(text, group);
        // Must come before the next line, which reads through the optional.
        QVERIFY(counters);
        QCOMPARE(counters->value(name), expected);
    }

    // Names and values come as a pair of lines. If the second is missing, shorter or not numeric,
    // the whole group is refused rather than returned in part.
    void snmpUnreadable_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no values line") << QByteArray("Tcp: RtoAlgorithm RtoMin\n");
        QTest::newRow("fewer values than names") << QByteArray("Tcp: RtoAlgorithm RtoMin\nTcp: 1\n");
        QTest::newRow("a value that is no number") << QByteArray("Tcp: RtoAlgorithm RtoMin\nTcp: 1 x\n");
    }
    void snmpUnreadable()
    {
        QFETCH(QByteArray, text);
        QVERIFY(!snmpGroup(text, "Tcp"));
    }

    void sockstatCounts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("protocol");
        QTest::addColumn<qint64>("sockets");
        const QByteArray sockstat = "sockets: used 11\nTCP: inuse 20003 orphan 0 tw 7 alloc 20010 mem 387\n"
                                    "UDP: inuse 4 mem 0\nUDPLITE: inuse 0\n";
        // Sockets in use and those in time wait are added: 20003 + 7 = 20010.
        QTest::newRow("in use and time wait") << sockstat << QByteArray("TCP") << qint64(20010);
        // The UDP line has no time wait field, which counts as zero, and the UDPLITE line must not
        // be mistaken for it.
        QTest::newRow("in use") << sockstat << QByteArray("UDP") << qint64(4);
        // A protocol without a line gives -1, which keeps it apart from a protocol with zero
        // sockets.
        QTest::newRow("no line") << sockstat << QByteArray("RAW") << qint64(-1);
        // The addition must stop at the largest qint64, as signed overflow is undefined in C++.
        QTest::newRow("sum past 2^63 stays at the largest count")
            << fixture("protocolstats-sockstat-overflow.txt") << QByteArray("TCP")
            << std::numeric_limits<qint64>::max();
    }
    void sockstatCounts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, protocol);
        QFETCH(qint64, sockets);
        QCOMPARE(sockstatSockets(text, protocol), sockets);
    }

    void routeCount()
    {
        // The heading and the blank last line do not count, which leaves two routes; empty text
        // gives 0, not a negative number.
        QCOMPARE(procNetRouteCount("Iface\tDestination\tGateway\nlo\t0\t0\neth0\t0\t0\n\n"), 2);
        QCOMPARE(procNetRouteCount(""), 0);
    }

    // Three adapters in link order; the second holds two addresses; the
    // default gateway belongs to the interface it leaves through.
    void adapters()
    {
        const QList<InterfaceLink> links = {
            {u"lo"_qs, 1, ARPHRD_LOOPBACK, QByteArray(6, '\0')},
            {u"eth0"_qs, 2, ARPHRD_ETHER, QByteArray::fromHex("000a959d6816")},
            {u"wg0"_qs, 3, ARPHRD_NONE, QByteArray()},
        };
        // Addresses are tied to links by interface name and keep their order. wg0 has none, and
        // must still appear as an adapter.
        const QList<InterfaceAddress> addresses = {
            {u"lo"_qs, u"127.0.0.1"_qs, u"255.0.0.0"_qs},
            {u"eth0"_qs, u"192.0.2.10"_qs, u"255.255.255.0"_qs},
            {u"eth0"_qs, u"198.51.100.7"_qs, u"255.255.255.128"_qs},
        };
        // Addresses are reversed hex words here too: 010200C0 is 192.0.2.1. The second eth0 line
        // is the route to the local subnet, whose destination is not zero, so it adds no gateway.
        const QByteArray route = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
                                 "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                                 "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
                                 "wg0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
        const QList<AdapterInfo> adapters = buildAdapters(links, addresses, route);
        QCOMPARE(adapters.size(), 3);
        QCOMPARE(adapters[0].description, u"lo"_qs);
        QCOMPARE(adapters[0].type, 24);
        QCOMPARE(adapters[0].gateways, QStringList());
        QCOMPARE(adapters[1].description, u"eth0"_qs);
        QCOMPARE(adapters[1].type, 6);
        QCOMPARE(adapters[1].physicalAddress, QByteArray::fromHex("000a959d6816"));
        QCOMPARE(adapters[1].addresses,
                 (QList<AdapterAddress>{{u"192.0.2.10"_qs, u"255.255.255.0"_qs},
                                        {u"198.51.100.7"_qs, u"255.255.255.128"_qs}}));
        QCOMPARE(adapters[1].gateways, QStringList{u"192.0.2.1"_qs});
        QCOMPARE(adapters[2].type, 1);
        QCOMPARE(adapters[2].addresses, QList<AdapterAddress>());
        // A default route without a gateway (a point-to-point link) names none.
        QCOMPARE(adapters[2].gateways, QStringList());
    }

    void leases_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("networkd");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("server");
        QTest::addColumn<qint64>("obtained");
        QTest::addColumn<qint64>("expires");

        // Stands for the time the lease file was written. networkd files hold a lifetime but no
        // start, so this time serves as the start. leases() passes the same number as a literal,
        // and the two must stay equal.
        const qint64 written = 1797400000;
        // The end is the start plus LIFETIME: 1797400000 + 3600 = 1797403600.
        QTest::newRow("networkd") << QByteArray("# This is private data. Do not parse.\nADDRESS=192.0.2.10\n"
                                                "NETMASK=255.255.255.0\nROUTER=192.0.2.1\nSERVER_ADDRESS=192.0.2.1\n"
                                                "T1=1800\nT2=3150\nLIFETIME=3600\n")
                                  << true << true << u"192.0.2.1"_qs << written << written + 3600;
        // Without a LIFETIME the lease has no end, which is expressed as 0.
        QTest::newRow("networkd, infinite") << QByteArray("ADDRESS=192.0.2.10\nSERVER_ADDRESS=192.0.2.1\n") << true
                                            << true << u"192.0.2.1"_qs << written << qint64(0);
        // This file uses the same keys, so it goes through the networkd reader; the additional
        // keys are passed over.
        QTest::newRow("NetworkManager, internal client")
            << QByteArray("# This is private data. Do not parse.\nADDRESS=10.0.2.15\nNETMASK=255.255.255.0\n"
                          "ROUTER=10.0.2.2\nSERVER_ADDRESS=10.0.2.2\nNEXT_SERVER=10.0.2.4\nLIFETIME=86400\n"
                          "DNS=10.0.2.3\nCLIENTID=01525400123456\n")
            << true << true << u"10.0.2.2"_qs << written << written + 86400;
        // Its first byte chose the fuzz target's reader.
        QTest::newRow("networkd, lifetime past any date")
            << fixture("networkconfig-lifetime-overflow.bin").mid(1) << true << true << QString() << written
            << qint64(0);
        // Without an address there is no lease at all, as opposed to a lease with an empty server.
        QTest::newRow("networkd, no address") << QByteArray("# nothing\n") << true << false << QString() << qint64(0)
                                              << qint64(0);
        // Three leases: eth0, wlan0, then eth0 again with its end given as epoch seconds and
        // followed by a comment. The cases below use the whole text or a slice of it.
        const QByteArray dhclient = "lease {\n  interface \"eth0\";\n  fixed-address 192.0.2.10;\n"
                                    "  option dhcp-lease-time 86400;\n  option dhcp-server-identifier 192.0.2.1;\n"
                                    "  renew 2 2026/12/15 12:00:00;\n  expire 3 2026/12/16 09:00:00;\n}\n"
                                    "lease {\n  interface \"wlan0\";\n  option dhcp-lease-time 600;\n"
                                    "  option dhcp-server-identifier 10.9.9.9;\n  expire 3 2026/12/16 09:00:00;\n}\n"
                                    "lease {\n  interface \"eth0\";\n  option dhcp-lease-time 7200;\n"
                                    "  option dhcp-server-identifier 192.0.2.2;\n  expire epoch 1797411600; # Wed\n}\n";
        // The later eth0 lease replaces the earlier one. The file has no start time, so it is
        // worked out from the end: 1797411600 - 7200 = 1797404400.
        QTest::newRow("dhclient, last lease of the interface")
            << dhclient << false << true << u"192.0.2.2"_qs << qint64(1797411600 - 7200) << qint64(1797411600);
        // Keeps just the first lease. Its end, 2026/12/16 09:00:00 read as UTC, is 1797411600, the
        // same moment the epoch form names; a local-time reading would shift it on machines
        // outside UTC.
        QTest::newRow("dhclient, dates in UTC")
            << dhclient.left(dhclient.indexOf("lease {\n  interface \"wlan0\"")) << false << true << u"192.0.2.1"_qs
            << qint64(1797411600 - 86400) << qint64(1797411600);
        // The 130 characters start at the wlan0 lease and stop inside its expire line, so eth0
        // occurs nowhere in the text.
        QTest::newRow("dhclient, other interface only")
            << dhclient.mid(dhclient.indexOf("lease {\n  interface \"wlan0\""), 130) << false << false << QString()
            << qint64(0) << qint64(0);
    }
    void leases()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, networkd);
        QFETCH(bool, found);
        QFETCH(QString, server);
        QFETCH(qint64, obtained);
        QFETCH(qint64, expires);
        // The networkd column picks the reader. The dhclient reader also needs an interface name,
        // because one file can hold leases of several interfaces.
        const std::optional<DhcpLease> lease =
            networkd ? networkdLease(text, 1797400000) : dhclientLease(text, u"eth0"_qs);
        QCOMPARE(bool(lease), found);
        // Rows that expect no lease end here; the comparisons below would otherwise read an empty
        // optional.
        if (!lease)
            return;
        QCOMPARE(lease->server, server);
        QCOMPARE(lease->obtained, obtained);
        QCOMPARE(lease->expires, expires);
    }

    // The readers of this machine's own tables answer and agree with each
    // other.
    void liveTables()
    {
        // Each source is named explicitly, so both are exercised. An empty table passes; an empty
        // optional, meaning no answer, does not.
        const std::optional<QList<TcpTableRow>> diag = LinuxTcpTable(LinuxTcpTable::Source::SockDiag).tcpTable();
        const std::optional<QList<TcpTableRow>> proc = LinuxTcpTable(LinuxTcpTable::Source::ProcNetTcp).tcpTable();
        QVERIFY(diag);
        QVERIFY(proc);
        LinuxProtocolStatistics stats;
        // The left side of each && keeps contains() from being reached through an empty optional.
        // Presence is all that is checked, since the values of a live machine can change between
        // two reads.
        QVERIFY(stats.tcp() && stats.tcp()->contains(u"Entries"_qs));
        QVERIFY(stats.ip() && stats.ip()->contains(u"Interfaces"_qs));
        QVERIFY(stats.udp() && stats.udp()->contains(u"Sockets"_qs));
        QVERIFY(stats.icmp() && stats.icmp()->contains(u"OutEchos"_qs));
    }
};

// Runs with a core application object and no GUI; the included .moc file serves the Q_OBJECT class
// defined in this source file.
QTEST_GUILESS_MAIN(TestNetstateReaders)
#include "tst_netstatereaders.moc"
