#include "platform/icmp/icmpreply.h"
#include "platform/icmp/icmpstatus.h"

#include <QTest>

#include <netinet/in.h>
#include <netinet/ip_icmp.h>

Q_DECLARE_METATYPE(EchoStatus)

namespace {

constexpr std::uint16_t identifier = 0x1234;
constexpr std::uint16_t sequence = 7;

QByteArray icmpMessage(int type, int code, std::uint16_t id, std::uint16_t seq, const QByteArray& rest = {})
{
    QByteArray bytes(8, '\0');
    bytes[0] = char(type);
    bytes[1] = char(code);
    bytes[4] = char(id >> 8);
    bytes[5] = char(id);
    bytes[6] = char(seq >> 8);
    bytes[7] = char(seq);
    return bytes + rest;
}

// An IPv4 packet from `source` (the last octet of 10.0.0.x) with the TTL.
QByteArray ipPacket(int protocol, int source, int ttl, const QByteArray& payload, int headerWords = 5)
{
    QByteArray header(headerWords * 4, '\0');
    header[0] = char(0x40 | headerWords);
    header[8] = char(ttl);
    header[9] = char(protocol);
    header[12] = 10;
    header[15] = char(source);
    return header + payload;
}

} // namespace

// The walk over a raw socket's packets, which any host can send: ours are
// told apart from the rest, and nothing is read past a packet's end.
class TestIcmpReply : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rawPackets_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<EchoStatus>("status");
        QTest::addColumn<int>("dataSize");

        const QByteArray request = icmpMessage(ICMP_ECHO, 0, identifier, sequence);
        const QByteArray quoted = ipPacket(IPPROTO_ICMP, 1, 1, request);
        QTest::newRow("echo reply") << ipPacket(IPPROTO_ICMP, 2, 64, icmpMessage(ICMP_ECHOREPLY, 0, identifier, sequence, "abcd"))
                                    << true << EchoStatus::Success << 4;
        QTest::newRow("echo reply with IP options")
            << ipPacket(IPPROTO_ICMP, 2, 64, icmpMessage(ICMP_ECHOREPLY, 0, identifier, sequence), 6) << true << EchoStatus::Success << 0;
        QTest::newRow("another process's reply")
            << ipPacket(IPPROTO_ICMP, 2, 64, icmpMessage(ICMP_ECHOREPLY, 0, identifier + 1, sequence)) << false << EchoStatus::Success << 0;
        QTest::newRow("an earlier request's reply")
            << ipPacket(IPPROTO_ICMP, 2, 64, icmpMessage(ICMP_ECHOREPLY, 0, identifier, sequence - 1)) << false << EchoStatus::Success
            << 0;
        QTest::newRow("time exceeded") << ipPacket(IPPROTO_ICMP, 254, 63, icmpMessage(ICMP_TIME_EXCEEDED, 0, 0, 0, quoted))
                                       << true << (EchoStatus::TtlExpiredTransit) << 0;
        QTest::newRow("host unreachable")
            << ipPacket(IPPROTO_ICMP, 254, 63, icmpMessage(ICMP_DEST_UNREACH, ICMP_HOST_UNREACH, 0, 0, quoted)) << true
            << (EchoStatus::DestinationHostUnreachable) << 0;
        QTest::newRow("error about another's request")
            << ipPacket(IPPROTO_ICMP, 254, 63,
                  icmpMessage(ICMP_TIME_EXCEEDED, 0, 0, 0, ipPacket(IPPROTO_ICMP, 1, 1, icmpMessage(ICMP_ECHO, 0, 1, sequence))))
            << false << EchoStatus::Success << 0;
        QTest::newRow("error quoting a cut request")
            << ipPacket(IPPROTO_ICMP, 254, 63, icmpMessage(ICMP_TIME_EXCEEDED, 0, 0, 0, quoted.left(quoted.size() - 1))) << false
            << EchoStatus::Success << 0;
        QTest::newRow("quoted header length below 20")
            << ipPacket(IPPROTO_ICMP, 254, 63, icmpMessage(ICMP_TIME_EXCEEDED, 0, 0, 0, "\x44" + quoted.mid(1))) << false
            << EchoStatus::Success << 0;
        QTest::newRow("quoted packet not ICMP")
            << ipPacket(IPPROTO_ICMP, 254, 63, icmpMessage(ICMP_TIME_EXCEEDED, 0, 0, 0, ipPacket(IPPROTO_UDP, 1, 1, request))) << false
            << EchoStatus::Success << 0;
        QTest::newRow("echo request") << ipPacket(IPPROTO_ICMP, 2, 64, request) << false << EchoStatus::Success << 0;
        QTest::newRow("header length past the packet")
            << ipPacket(IPPROTO_ICMP, 2, 64, icmpMessage(ICMP_ECHOREPLY, 0, identifier, sequence), 15).left(40) << false
            << EchoStatus::Success << 0;
        QTest::newRow("shorter than an IP header") << QByteArray(19, '\x45') << false << EchoStatus::Success << 0;
        QTest::newRow("empty") << QByteArray() << false << EchoStatus::Success << 0;
    }
    void rawPackets()
    {
        QFETCH(QByteArray, packet);
        QFETCH(bool, ours);
        QFETCH(EchoStatus, status);
        QFETCH(int, dataSize);
        const std::optional<EchoReply> reply = rawSocketReply(packet, identifier, sequence);
        QCOMPARE(bool(reply), ours);
        if (!reply)
            return;
        QCOMPARE(reply->status, status);
        QCOMPARE(int(reply->dataSize), dataSize);
        QCOMPARE(reply->address.toString(), u"10.0.0.%1"_qs.arg(quint8(packet[15])));
        QCOMPARE(int(reply->ttl), int(quint8(packet[8])));
    }

    // A ping socket hands over the ICMP message alone; the kernel has
    // matched the identifier already.
    void pingSocketReplies()
    {
        QVERIFY(isPingSocketReply(icmpMessage(ICMP_ECHOREPLY, 0, 0, sequence, "data"), sequence));
        QVERIFY(!isPingSocketReply(icmpMessage(ICMP_ECHOREPLY, 0, 0, sequence + 1), sequence));
        QVERIFY(!isPingSocketReply(icmpMessage(ICMP_ECHO, 0, 0, sequence), sequence));
        QVERIFY(!isPingSocketReply(icmpMessage(ICMP_ECHOREPLY, 0, 0, sequence).left(7), sequence));
    }
};

QTEST_GUILESS_MAIN(TestIcmpReply)
#include "tst_icmpreply.moc"
