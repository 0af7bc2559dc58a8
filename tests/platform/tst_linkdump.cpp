/*
 * Checks parseLinkDump and LinkDumpParser against rtnetlink link and statistics dumps, some
 * captured and read from data/, others assembled byte by byte here. LinkMessage lays out one
 * message, threeLinks joins three of them with an end message, and the slots hand the bytes to the
 * parser and compare the resulting InterfaceRow values. An answer that is malformed or lacks its
 * end message must give an error text and no rows, even if some of its rows were whole. Expected
 * types are interface-table numbers, such as 24 for loopback, not the kernel's ARPHRD values.
 */
#include "platform/interfaces/linkdump.h"

#include <QFile>
#include <QTest>

#include <linux/if_arp.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>

#include <cstring>

namespace {

// Aborts the run when the file cannot be opened. An empty array in its place could go unnoticed:
// the loop over cuts further down would run zero times and pass.
QByteArray fixture(const char* name)
{
    QFile file(QFINDTESTDATA(QString::fromLatin1(name)));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s is missing", name);
    return file.readAll();
}

// Builds answers the kernel could give but this machine cannot show: a PPP
// link, counters past 2^32, an address of any length.
class LinkMessage
{
public:
    LinkMessage(int index, unsigned short arphrd, const char* name, unsigned flags = IFF_UP | IFF_RUNNING)
    {
        ifinfomsg info{};
        info.ifi_index = index;
        info.ifi_type = arphrd;
        info.ifi_flags = flags;
        mBody.append(reinterpret_cast<const char*>(&info), sizeof info);
        // The terminating NUL is part of the attribute, and QByteArray does not count its own
        // terminator in size(), so it is appended here: "eth0" becomes 5 bytes.
        add(IFLA_IFNAME, QByteArray(name) + '\0');
    }
    // Appends one attribute: a 4-byte header, the value, then zero bytes up to the next multiple
    // of 4. Returning the object lets calls be chained on a temporary, which lives until bytes()
    // has copied the result out.
    LinkMessage& add(unsigned short type, const QByteArray& value)
    {
        rtattr header{};
        header.rta_len = static_cast<unsigned short>(RTA_LENGTH(value.size()));
        header.rta_type = type;
        mBody.append(reinterpret_cast<const char*>(&header), sizeof header);
        mBody.append(value);
        // rta_len leaves out the padding. "lo" with its NUL gives 4 + 3 = 7, so one zero byte
        // follows; a 6-byte address gives 10 and two zero bytes.
        mBody.append(QByteArray(RTA_ALIGN(header.rta_len) - header.rta_len, '\0'));
        return *this;
    }
    // Copies the value's raw bytes in host order, so T must be a plain data type and its width
    // must be the one the attribute has: quint32 for the MTU, quint8 for the operational state.
    template <typename T>
    LinkMessage& addValue(unsigned short type, const T& value)
    {
        return add(type, QByteArray(reinterpret_cast<const char*>(&value), sizeof value));
    }
    QByteArray bytes() const { return message(RTM_NEWLINK, mBody); }

    // Frames any body as one netlink message. It is static so that statistics, error and end
    // messages, which have no ifinfomsg in front, can use the same framing.
    static QByteArray message(unsigned short type, const QByteArray& body)
    {
        nlmsghdr header{};
        header.nlmsg_len = NLMSG_LENGTH(body.size());
        header.nlmsg_type = type;
        header.nlmsg_flags = NLM_F_MULTI;
        QByteArray out(reinterpret_cast<const char*>(&header), sizeof header);
        out.append(body);
        out.append(QByteArray(NLMSG_ALIGN(header.nlmsg_len) - header.nlmsg_len, '\0'));
        return out;
    }
    // The message that closes a multipart dump: 16 bytes of header and a 4-byte zero status, 20
    // bytes in all.
    static QByteArray done() { return message(NLMSG_DONE, QByteArray(4, '\0')); }

private:
    // Begins with the ifinfomsg and grows by whole padded attributes, so its size stays a multiple
    // of 4 and the next header starts aligned.
    QByteArray mBody;
};

// Multicast packets are included in rx_packets, so these numbers must come out as 10 - 3 = 7
// unicast and 3 non-unicast packets received.
rtnl_link_stats64 stats(quint64 received, quint64 sent)
{
    rtnl_link_stats64 s{};
    s.rx_bytes = received;
    s.tx_bytes = sent;
    s.rx_packets = 10;
    s.multicast = 3;
    s.tx_packets = 7;
    return s;
}

// lo, an Ethernet card with 00-0A-95-9D-68-16 and counters past 2^32, and a
// PPP link, which has no hardware address.
QByteArray threeLinks()
{
    // The casts are needed where char is signed: 0x95 is 149, and braces reject a constant that
    // does not fit.
    const char ether[] = {0x00, 0x0A, char(0x95), char(0x9D), 0x68, 0x16};
    return LinkMessage(1, ARPHRD_LOOPBACK, "lo")
               .addValue(IFLA_MTU, quint32(65536))
               .add(IFLA_ADDRESS, QByteArray(6, '\0'))
               .addValue(IFLA_STATS64, stats(500, 500))
               .bytes()
        + LinkMessage(2, ARPHRD_ETHER, "eth0")
              .addValue(IFLA_MTU, quint32(1500))
              .addValue(IFLA_TXQLEN, quint32(1000))
              .addValue(IFLA_OPERSTATE, quint8(IF_OPER_UP))
              .add(IFLA_ADDRESS, QByteArray(ether, 6))
              .addValue(IFLA_STATS64, stats(5'000'000'000ULL, (1ULL << 32) + 1))
              .bytes()
        + LinkMessage(3, ARPHRD_PPP, "ppp0", IFF_UP | IFF_RUNNING | IFF_POINTOPOINT)
              .addValue(IFLA_MTU, quint32(1492))
              .addValue(IFLA_OPERSTATE, quint8(IF_OPER_DOWN))
              .addValue(IFLA_STATS64, stats(7, 9))
              .bytes()
        + LinkMessage::done();
}

QString hexAddress(const QByteArray& address)
{
    return QString::fromLatin1(address.toHex('-').toUpper());
}

} // namespace

// Qt Test runs the private slots as tests; one whose name ends in _data fills the table for its
// namesake. A failed check returns from the slot at once, so the size checks also guard the
// indexing after them.
class TestLinkDump : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void capturedLoopbackAndVeth()
    {
        const LinkDump dump = parseLinkDump(fixture("data/linkdump-lo-veth.bin"));
        QVERIFY2(dump.error.isEmpty(), qPrintable(dump.error));
        QCOMPARE(dump.rows.size(), 2);
        const InterfaceRow& lo = dump.rows[0];
        QCOMPARE(lo.name, QStringLiteral("lo"));
        QCOMPARE(lo.index, 1);
        QCOMPARE(lo.type, 24);
        QCOMPARE(lo.mtu, 65536u);
        QCOMPARE(lo.adminStatus, 1);
        QCOMPARE(lo.operStatus, 1); // "unknown" to the kernel, but up and running
        QCOMPARE(lo.octetsReceived, 284u);
        QCOMPARE(lo.octetsSent, 284u);
        QCOMPARE(lo.outputQueueLength, 1000u);

        const InterfaceRow& veth = dump.rows[1];
        QCOMPARE(veth.name, QStringLiteral("veth0"));
        QCOMPARE(veth.description, QStringLiteral("veth0 (veth)"));
        QCOMPARE(veth.type, 6);
        QCOMPARE(veth.mtu, 1500u);
        QCOMPARE(hexAddress(veth.physicalAddress), QStringLiteral("00-0A-95-9D-68-16"));
        QCOMPARE(veth.operStatus, 1);
        QCOMPARE(veth.octetsReceived, 4098u);
        QCOMPARE(veth.octetsSent, 104508u);
        QCOMPARE(veth.unicastPacketsSent, 104u);
        // The split between the two depends on the multicast count; their sum is the packet total
        // of the link.
        QCOMPARE(veth.unicastPacketsReceived + veth.nonunicastPacketsReceived, 13u);
    }

    void capturedStatistics()
    {
        // The counters-only dump of the same pair of links.
        const LinkDump dump = parseLinkDump(fixture("data/statsdump-lo-veth.bin"), LinkDumpParser::Kind::Statistics);
        QVERIFY2(dump.error.isEmpty(), qPrintable(dump.error));
        QCOMPARE(dump.rows.size(), 2);
        QCOMPARE(dump.rows[0].index, 1);
        QCOMPARE(dump.rows[0].octetsReceived, 284u);
        QCOMPARE(dump.rows[1].index, 2);
        QCOMPARE(dump.rows[1].octetsReceived, 3848u);
        QCOMPARE(dump.rows[1].octetsSent, 104508u);
        QCOMPARE(dump.rows[1].unicastPacketsSent, 104u);

        // Counters from a statistics row are copied into a row that already has a name, and the
        // name must survive the copy.
        InterfaceRow veth;
        veth.name = QStringLiteral("veth0");
        copyCounters(dump.rows[1], veth);
        QCOMPARE(veth.octetsSent, 104508u);
        QCOMPARE(veth.name, QStringLiteral("veth0"));
    }

    void statisticsWithoutTheLinkCounters()
    {
        // A statistics message with an interface index but no attributes. It must be reported as
        // an error, not turned into a row of zero counters.
        if_stats_msg header{};
        header.ifindex = 3;
        const QByteArray body(reinterpret_cast<const char*>(&header), sizeof header);
        const LinkDump dump = parseLinkDump(LinkMessage::message(RTM_NEWSTATS, body) + LinkMessage::done(),
                                            LinkDumpParser::Kind::Statistics);
        QVERIFY(!dump.error.isEmpty());
        QVERIFY(dump.rows.isEmpty());
    }

    void capturedHundredInterfaces()
    {
        // lo and 50 veth pairs, over several datagrams
        const QByteArray answer = fixture("data/linkdump-100-veth.bin");
        const LinkDump dump = parseLinkDump(answer);
        QVERIFY2(dump.error.isEmpty(), qPrintable(dump.error));
        // One loopback row and 2 * 50 veth rows.
        QCOMPARE(dump.rows.size(), 101);
        QCOMPARE(dump.rows.first().name, QStringLiteral("lo"));
        for (int i = 1; i < dump.rows.size(); ++i) {
            QCOMPARE(dump.rows[i].type, 6);
            QCOMPARE(dump.rows[i].adminStatus, 2);
            // Strictly rising indexes show that the rows keep the kernel's order and that none is
            // repeated where one datagram ends and the next begins.
            QVERIFY(dump.rows[i].index > dump.rows[i - 1].index);
        }
    }

    void builtTableWithPppAndLargeCounters()
    {
        const LinkDump dump = parseLinkDump(threeLinks());
        QVERIFY2(dump.error.isEmpty(), qPrintable(dump.error));
        QCOMPARE(dump.rows.size(), 3);
        QCOMPARE(dump.rows[0].type, 24);
        QCOMPARE(hexAddress(dump.rows[0].physicalAddress), QStringLiteral("00-00-00-00-00-00"));

        const InterfaceRow& eth = dump.rows[1];
        QCOMPARE(eth.type, 6);
        QCOMPARE(eth.octetsReceived, 5'000'000'000ULL);
        // 2^32 + 1 would shrink to 1 in a 32-bit counter, and the 5,000,000,000 above to
        // 705,032,704.
        QCOMPARE(eth.octetsSent, (1ULL << 32) + 1);
        QCOMPARE(eth.unicastPacketsReceived, 7u);
        QCOMPARE(eth.nonunicastPacketsReceived, 3u);
        QCOMPARE(hexAddress(eth.physicalAddress), QStringLiteral("00-0A-95-9D-68-16"));

        const InterfaceRow& ppp = dump.rows[2];
        QCOMPARE(ppp.name, QStringLiteral("ppp0"));
        QCOMPARE(ppp.type, 23);
        QCOMPARE(ppp.mtu, 1492u);
        // The link's flags say up and running, but its operational state attribute says down, and
        // the attribute wins. The loopback row in the captured dump shows the other case, where an
        // unknown state falls back on the flags.
        QCOMPARE(ppp.operStatus, 2);
        QVERIFY(ppp.physicalAddress.isEmpty());
        QCOMPARE(hexAddress(ppp.physicalAddress), QString());
    }

    void longAddressesKeepEightBytes()
    {
        // An InfiniBand address has 20 bytes.
        const QByteArray answer = LinkMessage(4, ARPHRD_INFINIBAND, "ib0").add(IFLA_ADDRESS, QByteArray(20, 'a')).bytes()
            + LinkMessage::done();
        const LinkDump dump = parseLinkDump(answer);
        QCOMPARE(dump.rows.size(), 1);
        // The first 8 of the 20 bytes are kept; the longer address is no error.
        QCOMPARE(dump.rows[0].physicalAddress, QByteArray(8, 'a'));
        QCOMPARE(dump.rows[0].type, 1);
    }

    // Each case damages one thing in an otherwise usable answer, so a failure points to the check
    // concerned.
    void brokenAnswersGiveAnErrorAndNoRows_data()
    {
        QTest::addColumn<QByteArray>("answer");
        const QByteArray whole = threeLinks();
        const QByteArray captured = fixture("data/linkdump-lo-veth.bin");
        QTest::newRow("empty") << QByteArray();
        // Taking off the 20 bytes of the end message leaves three complete rows, which still must
        // not be returned.
        QTest::newRow("no end message") << whole.left(whole.size() - LinkMessage::done().size());
        QTest::newRow("cut inside a header") << whole.left(10);
        // Half of the bytes reach past the end of the first message and stop within the second, so
        // one good row has to be discarded.
        QTest::newRow("cut inside the second row") << whole.left(whole.size() / 2);
        QTest::newRow("captured, cut short") << captured.left(captured.size() - 100);
        QTest::newRow("captured, last byte missing") << captured.left(captured.size() - 1);

        // The copy shares its bytes with whole until data() is called, which detaches it; whole
        // stays intact for the cases that follow.
        QByteArray tooLong = whole;
        reinterpret_cast<nlmsghdr*>(tooLong.data())->nlmsg_len = quint32(whole.size() + 4);
        QTest::newRow("message longer than the answer") << tooLong;
        QByteArray tiny = whole;
        // A message length includes its 16-byte header, so 3 cannot be valid.
        reinterpret_cast<nlmsghdr*>(tiny.data())->nlmsg_len = 3;
        QTest::newRow("message shorter than its header") << tiny;

        QByteArray attribute = whole;
        // The first attribute, the name, sits at offset 32: 16 bytes of message header and 16 of
        // ifinfomsg.
        auto* firstAttribute = reinterpret_cast<rtattr*>(attribute.data() + NLMSG_HDRLEN + NLMSG_ALIGN(sizeof(ifinfomsg)));
        firstAttribute->rta_len = 2000;
        QTest::newRow("attribute longer than its message") << attribute;

        QTest::newRow("no name")
            << QByteArray(LinkMessage::message(RTM_NEWLINK, QByteArray(sizeof(ifinfomsg), '\0')) + LinkMessage::done());
        QTest::newRow("link message without its header")
            << QByteArray(LinkMessage::message(RTM_NEWLINK, QByteArray(4, '\0')) + LinkMessage::done());
        QTest::newRow("short MTU")
            << QByteArray(LinkMessage(2, ARPHRD_ETHER, "eth0").add(IFLA_MTU, QByteArray(2, '\0')).bytes()
                          + LinkMessage::done());
        QTest::newRow("short statistics")
            << QByteArray(LinkMessage(2, ARPHRD_ETHER, "eth0").add(IFLA_STATS64, QByteArray(40, '\0')).bytes()
                          + LinkMessage::done());

        // Its first two bytes chose the fuzz target's mode.
        QTest::newRow("error code INT_MIN") << fixture("data/linkdump-error-code-INT_MIN.bin").mid(2);

        // Netlink reports a failure as a negative errno. Here it follows a good row and takes the
        // place of the end message.
        nlmsgerr refusal{};
        refusal.error = -1; // EPERM
        QTest::newRow("kernel error after a row")
            << QByteArray(LinkMessage(1, ARPHRD_LOOPBACK, "lo").bytes()
                          + LinkMessage::message(NLMSG_ERROR, QByteArray(reinterpret_cast<const char*>(&refusal),
                                                                           sizeof refusal)));
    }
    void brokenAnswersGiveAnErrorAndNoRows()
    {
        QFETCH(QByteArray, answer);
        const LinkDump dump = parseLinkDump(answer);
        QVERIFY(!dump.error.isEmpty());
        QVERIFY(dump.rows.isEmpty());
    }

    void everyCutOfACapturedAnswerIsAnError()
    {
        // However the kernel's answer is cut, the parser neither crashes nor
        // keeps part of it.
        for (auto [name, kind] : {std::pair{"data/linkdump-lo-veth.bin", LinkDumpParser::Kind::Links},
                                  std::pair{"data/statsdump-lo-veth.bin", LinkDumpParser::Kind::Statistics}}) {
            const QByteArray captured = fixture(name);
            // Tries the lengths from 0 to size - 21. The 20 bytes left out are the size of an end
            // message such as done() builds.
            for (qsizetype length = 0; length < captured.size() - 20; ++length) {
                const LinkDump dump = parseLinkDump(captured.left(length), kind);
                QVERIFY2(!dump.error.isEmpty() && dump.rows.isEmpty(), qPrintable(QString::number(length)));
            }
        }
    }

    void datagramsFedOneByOne()
    {
        // The reader feeds each datagram as it arrives; a row is not split
        // across datagrams.
        const QByteArray whole = threeLinks();
        // The first message is built again to learn its size, so it must match the first one in
        // threeLinks() byte for byte; otherwise the cut would fall inside a message.
        const qsizetype firstRow = LinkMessage(1, ARPHRD_LOOPBACK, "lo")
                                       .addValue(IFLA_MTU, quint32(65536))
                                       .add(IFLA_ADDRESS, QByteArray(6, '\0'))
                                       .addValue(IFLA_STATS64, stats(500, 500))
                                       .bytes()
                                       .size();
        LinkDumpParser parser;
        QVERIFY(parser.feed(whole.left(firstRow)));
        QVERIFY(!parser.done());
        // Asking for rows before the end message yields nothing and loses nothing: all three come
        // out after the second datagram.
        QVERIFY(parser.takeRows().isEmpty());
        QVERIFY(parser.feed(whole.mid(firstRow)));
        QVERIFY(parser.done());
        QCOMPARE(parser.takeRows().size(), 3);
    }
};

// The tests need no GUI application object. The .moc file is included because the Q_OBJECT class
// is defined in this source file.
QTEST_GUILESS_MAIN(TestLinkDump)
#include "tst_linkdump.moc"
