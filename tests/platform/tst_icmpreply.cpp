/*
 * Checks the functions that recognise an answer to our own echo request, on packets built in
 * memory, so no socket is opened and no network is needed. Small builders lay out ICMP, IPv4 and
 * IPv6 headers, and nest to form errors that quote a request. Two table-driven tests pass such
 * packets to the raw-socket parsers for IPv4 and IPv6, and compare whether a reply came back and
 * what it holds. Plain tests cover the mapping of errno values and the matching of ping-socket
 * messages by sequence number.
 */
#include "platform/icmp/icmpreply.h"
#include "platform/icmp/icmpstatus.h"

#include <QTest>

#include <cerrno>

#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>

// QFETCH and addColumn need the metatype. The macro has to stand at global scope, so it comes
// before the unnamed namespace.
Q_DECLARE_METATYPE(EchoStatus)

namespace {

// The two bytes differ, so a parser that swapped them would read 0x3412 and fail to match.
constexpr std::uint16_t identifier = 0x1234;
constexpr std::uint16_t sequence = 7;

// Lays out the eight-byte ICMP header that both protocol versions share, followed by `rest`: echo
// data, or the quoted packet of an error. Identifier and sequence go in network byte order, so
// 0x1234 becomes 0x12, 0x34 at offsets 4 and 5. The checksum at offsets 2 and 3 stays zero, so the
// rows that expect a reply also require the parsers to accept that.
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
    // The header length counts 32-bit words: 5 gives the minimum of 20 bytes, 6 gives 24 with four
    // zero bytes of options. The total length field stays zero, so data sizes have to follow from
    // the buffer.
    QByteArray header(headerWords * 4, '\0');
    // Version 4 in the high half and the word count in the low half: 5 words give 0x45.
    header[0] = char(0x40 | headerWords);
    header[8] = char(ttl);
    header[9] = char(protocol);
    header[12] = 10;
    header[15] = char(source);
    return header + payload;
}

// An IPv6 header (40 bytes) with the next header, as an ICMPv6 error
// quotes it, and the payload.
QByteArray ipv6Packet(int nextHeader, const QByteArray& payload, int version = 6)
{
    // Both addresses stay zero, so a quoted request has to be recognised without them.
    QByteArray header(40, '\0');
    header[0] = char(version << 4);
    // The payload length is big-endian and leaves out the 40 header bytes: a bare echo request
    // gives 0, 8.
    header[4] = char(payload.size() >> 8);
    header[5] = char(payload.size());
    header[6] = char(nextHeader);
    header[7] = 1;
    return header + payload;
}

} // namespace

// The walk over a raw socket's packets, which any host can send: ours are
// told apart from the rest, and nothing is read past a packet's end.
class TestIcmpReply : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before rawPackets and pairs the two by the _data suffix. Where `ours` is
    // false, status and size are only fillers, because the test returns before it compares them.
    void rawPackets_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<EchoStatus>("status");
        QTest::addColumn<int>("dataSize");

        const QByteArray request = icmpMessage(ICMP_ECHO, 0, identifier, sequence);
        // The request as an error quotes it: 20 bytes of IP header and 8 of ICMP, 28 in all.
        const QByteArray quoted = ipPacket(IPPROTO_ICMP, 1, 1, request);
        QTest::newRow("echo reply") << ipPacket(IPPROTO_ICMP, 2, 64, icmpMessage(ICMP_ECHOREPLY, 0, identifier, sequence, "abcd"))
                                    << true << EchoStatus::Success << 4;
        // The message starts at byte 24 here. A parser that assumed 20 would take its identifier
        // from the type and code bytes and find 0.
        QTest::newRow("echo reply with IP options")
            << ipPacket(IPPROTO_ICMP, 2, 64, icmpMessage(ICMP_ECHOREPLY, 0, identifier, sequence), 6) << true << EchoStatus::Success << 0;
        QTest::newRow("another process's reply")
            << ipPacket(IPPROTO_ICMP, 2, 64, icmpMessage(ICMP_ECHOREPLY, 0, identifier + 1, sequence)) << false << EchoStatus::Success << 0;
        QTest::newRow("an earlier request's reply")
            << ipPacket(IPPROTO_ICMP, 2, 64, icmpMessage(ICMP_ECHOREPLY, 0, identifier, sequence - 1)) << false << EchoStatus::Success
            << 0;
        // Identifier and sequence of the error itself are zero, so only the quoted request can
        // show that it is ours.
        QTest::newRow("time exceeded") << ipPacket(IPPROTO_ICMP, 254, 63, icmpMessage(ICMP_TIME_EXCEEDED, 0, 0, 0, quoted))
                                       << true << (EchoStatus::TtlExpiredTransit) << 0;
        QTest::newRow("host unreachable")
            << ipPacket(IPPROTO_ICMP, 254, 63, icmpMessage(ICMP_DEST_UNREACH, ICMP_HOST_UNREACH, 0, 0, quoted)) << true
            << (EchoStatus::DestinationHostUnreachable) << 0;
        QTest::newRow("error about another's request")
            << ipPacket(IPPROTO_ICMP, 254, 63,
                  icmpMessage(ICMP_TIME_EXCEEDED, 0, 0, 0, ipPacket(IPPROTO_ICMP, 1, 1, icmpMessage(ICMP_ECHO, 0, 1, sequence))))
            << false << EchoStatus::Success << 0;
        // 27 of the 28 bytes are left, and the missing one is the low byte of the sequence, so a
        // match would need a read past the end.
        QTest::newRow("error quoting a cut request")
            << ipPacket(IPPROTO_ICMP, 254, 63, icmpMessage(ICMP_TIME_EXCEEDED, 0, 0, 0, quoted.left(quoted.size() - 1))) << false
            << EchoStatus::Success << 0;
        // 0x44 claims four words, 16 bytes, which is less than an IPv4 header can have.
        QTest::newRow("quoted header length below 20")
            << ipPacket(IPPROTO_ICMP, 254, 63, icmpMessage(ICMP_TIME_EXCEEDED, 0, 0, 0, "\x44" + quoted.mid(1))) << false
            << EchoStatus::Success << 0;
        QTest::newRow("quoted packet not ICMP")
            << ipPacket(IPPROTO_ICMP, 254, 63, icmpMessage(ICMP_TIME_EXCEEDED, 0, 0, 0, ipPacket(IPPROTO_UDP, 1, 1, request))) << false
            << EchoStatus::Success << 0;
        // Identifier and sequence are ours, so the message type alone rules this one out.
        QTest::newRow("echo request") << ipPacket(IPPROTO_ICMP, 2, 64, request) << false << EchoStatus::Success << 0;
        // The header claims 15 words, 60 bytes, but the packet is cut to 40.
        QTest::newRow("header length past the packet")
            << ipPacket(IPPROTO_ICMP, 2, 64, icmpMessage(ICMP_ECHOREPLY, 0, identifier, sequence), 15).left(40) << false
            << EchoStatus::Success << 0;
        // The first byte is a valid 0x45, so the length has to be checked as well: 19 bytes cannot
        // hold the 20 it promises.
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
        // The cast keeps the octet unsigned; where char is signed, 254 would otherwise print as
        // -2.
        QCOMPARE(reply->address.toString(), u"10.0.0.%1"_qs.arg(quint8(packet[15])));
        // For an error this is the TTL of the router's own packet, 63 in the rows above, not the 1
        // in the quoted header.
        QCOMPARE(int(reply->ttl), int(quint8(packet[8])));
    }

    // A raw ICMPv6 socket hands over the message without the IPv6 header:
    // the sender and the hop limit come from the socket and are passed on.
    void raw6Messages_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<EchoStatus>("status");
        QTest::addColumn<int>("dataSize");

        const QByteArray request = icmpMessage(ICMP6_ECHO_REQUEST, 0, identifier, sequence);
        const QByteArray quoted = ipv6Packet(IPPROTO_ICMPV6, request);
        // Zero identifier and sequence again leave the match to the quoted request. Type and code
        // then choose the status.
        const auto error = [&quoted](int type, int code) { return icmpMessage(type, code, 0, 0, quoted); };
        QTest::newRow("echo reply") << icmpMessage(ICMP6_ECHO_REPLY, 0, identifier, sequence, "abcd") << true
                                    << EchoStatus::Success << 4;
        QTest::newRow("another process's reply")
            << icmpMessage(ICMP6_ECHO_REPLY, 0, identifier + 1, sequence) << false << EchoStatus::Success << 0;
        QTest::newRow("an earlier request's reply")
            << icmpMessage(ICMP6_ECHO_REPLY, 0, identifier, sequence - 1) << false << EchoStatus::Success << 0;
        // The type is 0 here, while an ICMPv6 echo reply has 129; all other fields match.
        QTest::newRow("an IPv4 echo reply")
            << icmpMessage(ICMP_ECHOREPLY, 0, identifier, sequence) << false << EchoStatus::Success << 0;
        QTest::newRow("hop limit exceeded") << error(ICMP6_TIME_EXCEEDED, ICMP6_TIME_EXCEED_TRANSIT) << true
                                            << EchoStatus::TtlExpiredTransit << 0;
        QTest::newRow("reassembly time exceeded") << error(ICMP6_TIME_EXCEEDED, ICMP6_TIME_EXCEED_REASSEMBLY)
                                                  << true << EchoStatus::TtlExpiredReassembly << 0;
        QTest::newRow("no route") << error(ICMP6_DST_UNREACH, ICMP6_DST_UNREACH_NOROUTE) << true
                                  << EchoStatus::DestinationNetUnreachable << 0;
        QTest::newRow("administratively prohibited") << error(ICMP6_DST_UNREACH, ICMP6_DST_UNREACH_ADMIN) << true
                                                     << EchoStatus::DestinationNetUnreachable << 0;
        QTest::newRow("beyond scope") << error(ICMP6_DST_UNREACH, ICMP6_DST_UNREACH_BEYONDSCOPE) << true
                                      << EchoStatus::DestinationHostUnreachable << 0;
        QTest::newRow("address unreachable") << error(ICMP6_DST_UNREACH, ICMP6_DST_UNREACH_ADDR) << true
                                             << EchoStatus::DestinationHostUnreachable << 0;
        QTest::newRow("port unreachable") << error(ICMP6_DST_UNREACH, ICMP6_DST_UNREACH_NOPORT) << true
                                          << EchoStatus::DestinationPortUnreachable << 0;
        QTest::newRow("source address failed policy") << error(ICMP6_DST_UNREACH, 5) << true
                                                      << EchoStatus::DestinationNetUnreachable << 0;
        QTest::newRow("reject route") << error(ICMP6_DST_UNREACH, 6) << true << EchoStatus::DestinationNetUnreachable
                                      << 0;
        QTest::newRow("error in source routing header")
            << error(ICMP6_DST_UNREACH, 7) << true << EchoStatus::BadRoute << 0;
        QTest::newRow("packet too big") << error(ICMP6_PACKET_TOO_BIG, 0) << true << EchoStatus::PacketTooBig << 0;
        QTest::newRow("parameter problem") << error(ICMP6_PARAM_PROB, 0) << true << EchoStatus::ParameterProblem
                                           << 0;
        QTest::newRow("error about another's request")
            << icmpMessage(ICMP6_TIME_EXCEEDED, 0, 0, 0,
                           ipv6Packet(IPPROTO_ICMPV6, icmpMessage(ICMP6_ECHO_REQUEST, 0, 1, sequence)))
            << false << EchoStatus::Success << 0;
        // 47 of the 48 quoted bytes, again without the low byte of the sequence.
        QTest::newRow("error quoting a cut request")
            << icmpMessage(ICMP6_TIME_EXCEEDED, 0, 0, 0, quoted.left(quoted.size() - 1)) << false
            << EchoStatus::Success << 0;
        QTest::newRow("quoted packet not ICMPv6")
            << icmpMessage(ICMP6_TIME_EXCEEDED, 0, 0, 0, ipv6Packet(IPPROTO_UDP, request)) << false
            << EchoStatus::Success << 0;
        // Only the version in the top half of the first byte is wrong; next header and request
        // would match.
        QTest::newRow("quoted packet not IPv6")
            << icmpMessage(ICMP6_TIME_EXCEEDED, 0, 0, 0, ipv6Packet(IPPROTO_ICMPV6, request, 4)) << false
            << EchoStatus::Success << 0;
        // The next header says ICMPv6, but the type inside is 8, the IPv4 echo request, instead of
        // 128.
        QTest::newRow("quoting an IPv4 request")
            << icmpMessage(ICMP6_TIME_EXCEEDED, 0, 0, 0, ipv6Packet(IPPROTO_ICMPV6, icmpMessage(ICMP_ECHO, 0, identifier, sequence)))
            << false << EchoStatus::Success << 0;
        // A matching quote is not enough: the outer type has to be an error before its contents
        // count.
        QTest::newRow("not an error type") << icmpMessage(ND_NEIGHBOR_ADVERT, 0, 0, 0, quoted) << false
                                           << EchoStatus::Success << 0;
        QTest::newRow("echo request") << request << false << EchoStatus::Success << 0;
        QTest::newRow("shorter than a header") << request.left(7) << false << EchoStatus::Success << 0;
        QTest::newRow("empty") << QByteArray() << false << EchoStatus::Success << 0;
    }
    void raw6Messages()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, ours);
        QFETCH(EchoStatus, status);
        QFETCH(int, dataSize);
        const IpAddress from = IpAddress::parse(QStringLiteral("fd00::1")).value();
        const std::optional<EchoReply> reply = raw6SocketReply(message, from, 61, identifier, sequence);
        QCOMPARE(bool(reply), ours);
        if (!reply)
            return;
        QCOMPARE(reply->status, status);
        QCOMPARE(int(reply->dataSize), dataSize);
        QCOMPARE(reply->address, from);
        // The value passed in comes back for errors too, although the header they quote has a hop
        // limit of 1.
        QCOMPARE(int(reply->ttl), 61);
    }

    // The local stack's refusals of an IPv6 request: a prohibit route says
    // EACCES, which an IPv4 request keeps as a general failure.
    void refusalsOfTheLocalStack()
    {
        QCOMPARE(icmp6StatusFromErrno(ENETUNREACH), EchoStatus::DestinationNetUnreachable);
        QCOMPARE(icmp6StatusFromErrno(EHOSTUNREACH), EchoStatus::DestinationHostUnreachable);
        QCOMPARE(icmp6StatusFromErrno(EACCES), EchoStatus::DestinationNetUnreachable);
        QCOMPARE(icmp6StatusFromErrno(EMSGSIZE), EchoStatus::PacketTooBig);
        QCOMPARE(icmpStatusFromErrno(EACCES), EchoStatus::GeneralFailure);
    }

    // A ping socket hands over the ICMP message alone; the kernel has
    // matched the identifier already.
    void pingSocketReplies()
    {
        QVERIFY(isPingSocketReply(icmpMessage(ICMP_ECHOREPLY, 0, 0, sequence, "data"), sequence));
        QVERIFY(!isPingSocketReply(icmpMessage(ICMP_ECHOREPLY, 0, 0, sequence + 1), sequence));
        QVERIFY(!isPingSocketReply(icmpMessage(ICMP_ECHO, 0, 0, sequence), sequence));
        // Type and code still fit, but the sequence ends at offset 7, so seven bytes are one too
        // few.
        QVERIFY(!isPingSocketReply(icmpMessage(ICMP_ECHOREPLY, 0, 0, sequence).left(7), sequence));
        QVERIFY(isPing6SocketReply(icmpMessage(ICMP6_ECHO_REPLY, 0, 0, sequence, "data"), sequence));
        QVERIFY(!isPing6SocketReply(icmpMessage(ICMP6_ECHO_REPLY, 0, 0, sequence + 1), sequence));
        QVERIFY(!isPing6SocketReply(icmpMessage(ICMP_ECHOREPLY, 0, 0, sequence), sequence));
        QVERIFY(!isPing6SocketReply(icmpMessage(ICMP6_ECHO_REPLY, 0, 0, sequence).left(7), sequence));
    }
};

// Provides a main with a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestIcmpReply)
#include "tst_icmpreply.moc"
