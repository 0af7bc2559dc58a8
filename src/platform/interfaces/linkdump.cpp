/*
 * Turns the kernel's netlink answer to a dump request into interface rows. feed walks the messages
 * of each datagram and passes those that match the parser's kind to parseLink or parseStatistics,
 * which read their attributes through forEachAttribute. Rows gather in the parser until the
 * closing message arrives, and only then does takeRows hand them out. A failure drops the rows
 * gathered so far and ends the parse, so a caller gets the complete list or none. parseLinkDump
 * runs the whole sequence on an answer held in one buffer.
 */
#include "platform/interfaces/linkdump.h"

#include "platform/interfaces/interfacetype.h"

#include <linux/if.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>

#include <climits>
#include <cstddef>
#include <cstring>

namespace {

// Copies the value out because a netlink buffer need not be aligned for T, so a pointer cast would
// not do. There is no bounds check: the caller must have made sure that sizeof(T) bytes are there.
template <typename T>
T readAt(const char* data, std::size_t offset = 0)
{
    T value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

// IF_OPER_* (the kernel's RFC 2863 states in another order) to ifOperStatus.
// A driver that tracks no state reports "unknown"; when it is up and running
// it carries traffic, which is what "up" means to a reader of the table.
int operStatusCode(quint8 state, unsigned flags)
{
    // The default case also takes IF_OPER_UNKNOWN: with IFF_UP and IFF_RUNNING both set it gives
    // 1, with IFF_UP alone 4.
    switch (state) {
    case IF_OPER_UP:
        return 1;
    case IF_OPER_DOWN:
        return 2;
    case IF_OPER_TESTING:
        return 3;
    case IF_OPER_DORMANT:
        return 5;
    case IF_OPER_NOTPRESENT:
        return 6;
    case IF_OPER_LOWERLAYERDOWN:
        return 7;
    default:
        return (flags & IFF_UP) && (flags & IFF_RUNNING) ? 1 : 4;
    }
}

// The 32-bit and the 64-bit statistics share their field order.
template <typename Stats>
void takeStats(InterfaceRow& row, const char* data, std::size_t size)
{
    // A field that lies beyond the end of the data reads as 0, so a shorter structure from another
    // kernel is no error here.
    auto field = [&](std::size_t offset, std::size_t width) -> quint64 {
        if (offset + width > size)
            return 0;
        return width == 8 ? readAt<quint64>(data, offset) : readAt<quint32>(data, offset);
    };
    // The width of one counter picks the read: 8 bytes for rtnl_link_stats64, 4 for
    // rtnl_link_stats.
    constexpr std::size_t w = sizeof(Stats::rx_bytes);
    const quint64 rxPackets = field(offsetof(Stats, rx_packets), w);
    const quint64 multicast = field(offsetof(Stats, multicast), w);
    row.octetsReceived = field(offsetof(Stats, rx_bytes), w);
    row.octetsSent = field(offsetof(Stats, tx_bytes), w);
    // Linux counts no broadcast apart, and no multicast sent.
    row.nonunicastPacketsReceived = multicast;
    // 100 packets of which 30 are multicast leave 70 unicast. The test keeps the unsigned
    // subtraction from wrapping to a huge number when a driver reports more multicast than
    // packets.
    row.unicastPacketsReceived = rxPackets >= multicast ? rxPackets - multicast : 0;
    row.unicastPacketsSent = field(offsetof(Stats, tx_packets), w);
    row.nonunicastPacketsSent = 0;
    row.discardedIncomingPackets = field(offsetof(Stats, rx_dropped), w);
    row.incomingErrors = field(offsetof(Stats, rx_errors), w);
    row.discardedOutgoingPackets = field(offsetof(Stats, tx_dropped), w);
    row.outgoingErrors = field(offsetof(Stats, tx_errors), w);
    // Older kernels end the structure before this field.
    row.unknownProtocolPackets = field(offsetof(Stats, rx_nohandler), w);
}

QString attributeText(const char* data, std::size_t size)
{
    // Ends at the first zero byte or at the attribute's end, whichever comes first, so the
    // terminator never gets into the text and a missing one does no harm.
    return QString::fromUtf8(data, qsizetype(strnlen(data, size)));
}

} // namespace

// Gives nothing before the closing message or after a failure. The rows are moved out, so a second
// call returns an empty list.
QList<InterfaceRow> LinkDumpParser::takeRows()
{
    if (!mDone || failed())
        return {};
    return std::exchange(mRows, {});
}

// Keeps the first reason, as later ones would only follow from it. The result is false throughout,
// so that a caller can report and leave in one statement.
bool LinkDumpParser::fail(const QString& why)
{
    if (mError.isEmpty())
        mError = why;
    mRows.clear();
    return false;
}

// Takes whole messages only: nothing is carried over to the next call, so a message split between
// two calls fails as cut short. Call it once per datagram, in order of arrival, until the parser
// is done or has failed.
bool LinkDumpParser::feed(const char* data, qsizetype size)
{
    if (failed())
        return false;
    if (mDone)
        return fail(QStringLiteral("data after the end of the answer"));
    std::size_t offset = 0;
    const auto total = std::size_t(size);
    while (offset < total && !mDone) {
        if (total - offset < sizeof(nlmsghdr))
            return fail(QStringLiteral("a message header is cut short"));
        const auto header = readAt<nlmsghdr>(data, offset);
        // Both limits are needed before the length is used: one below the header size would make
        // the subtraction for bodySize wrap, and one beyond the rest of the datagram would let the
        // body be read past its end.
        if (header.nlmsg_len < sizeof(nlmsghdr) || header.nlmsg_len > total - offset)
            return fail(QStringLiteral("a message does not fit its datagram"));
        const char* body = data + offset + NLMSG_HDRLEN;
        const std::size_t bodySize = header.nlmsg_len - NLMSG_HDRLEN;
        // The kernel sets this flag when the list changed while it was being dumped, so rows may
        // be missing or doubled. It is only noted and does not fail the parse.
        if (header.nlmsg_flags & NLM_F_DUMP_INTR)
            mInterrupted = true;
        switch (header.nlmsg_type) {
        case NLMSG_DONE:
            // Ends the loop at once, so whatever follows in the same datagram is not looked at; a
            // further call to feed fails instead.
            mDone = true;
            break;
        case NLMSG_ERROR: {
            if (bodySize < sizeof(int))
                return fail(QStringLiteral("an error message is cut short"));
            // The kernel sends a negated errno; anything else is named by
            // its number (negating INT_MIN would overflow).
            const int code = readAt<int>(body);
            // Widened before negating, so that INT_MIN becomes 2147483648, lies above INT_MAX and
            // is shown by its number. A code of -1 becomes 1 and gets the system's text for EPERM.
            const qint64 error = -qint64(code);
            // Tells a refusal by the kernel apart from an answer that could not be read; both
            // leave an error text.
            mRefused = true;
            return fail(QStringLiteral("the kernel refused the request (%1)")
                            .arg(error > 0 && error <= INT_MAX ? QString::fromLocal8Bit(std::strerror(int(error)))
                                                               : QStringLiteral("error code %1").arg(code)));
        }
        case RTM_NEWLINK:
            // A link message that reaches a parser for statistics is passed over without an error,
            // and the same holds the other way round.
            if (mKind == Kind::Links && !parseLink(body, bodySize))
                return false;
            break;
        case RTM_NEWSTATS:
            if (mKind == Kind::Statistics && !parseStatistics(body, bodySize))
                return false;
            break;
        default:
            break; // NLMSG_NOOP and anything newer
        }
        // Messages start at multiples of 4: one of 45 bytes moves the offset by 48. If the last
        // one lacks its padding, the offset lands beyond the total and the loop simply ends.
        offset += NLMSG_ALIGN(header.nlmsg_len);
    }
    if (!mDone && offset < total)
        return fail(QStringLiteral("a message does not fit its datagram"));
    return true;
}

// Calls visit with type, value and length for each attribute from offset on, which must point just
// past the message's fixed header. A visitor that returns false stops the walk and must have
// called fail itself, since no error is set here.
template <typename Visit>
bool LinkDumpParser::forEachAttribute(const char* data, std::size_t size, std::size_t offset, Visit visit)
{
    while (offset < size) {
        if (size - offset < sizeof(rtattr))
            return fail(QStringLiteral("an attribute header is cut short"));
        const auto attribute = readAt<rtattr>(data, offset);
        // The lower limit also keeps the loop moving: a length of 0 would leave the offset where
        // it is for good.
        if (attribute.rta_len < sizeof(rtattr) || attribute.rta_len > size - offset)
            return fail(QStringLiteral("an attribute does not fit its message"));
        // The mask removes the flag bits for nesting and byte order, so that the type compares
        // equal to the IFLA_ constants. The length includes the 4-byte header: 8 means a value of
        // 4 bytes.
        if (!visit(unsigned(attribute.rta_type & NLA_TYPE_MASK), data + offset + RTA_LENGTH(0),
                   std::size_t(attribute.rta_len - RTA_LENGTH(0))))
            return false;
        offset += RTA_ALIGN(attribute.rta_len);
    }
    return true;
}

bool LinkDumpParser::parseLink(const char* data, std::size_t size)
{
    if (size < sizeof(ifinfomsg))
        return fail(QStringLiteral("a link message is cut short"));
    const auto info = readAt<ifinfomsg>(data);
    InterfaceRow row;
    row.index = info.ifi_index;
    row.hardwareType = info.ifi_type;
    row.type = interfaceTypeFromArphrd(info.ifi_type);
    row.adminStatus = (info.ifi_flags & IFF_UP) ? 1 : 2;
    // Stays unknown if the message has no state attribute, so that the interface flags decide in
    // operStatusCode.
    quint8 operState = IF_OPER_UNKNOWN;
    bool haveStats64 = false;
    QString kind;
    QString parentBus;
    QString parentDevice;

    const auto takeAttribute = [&](unsigned type, const char* value, std::size_t length) {
        // Longer values are accepted and only their first 4 bytes read.
        auto u32 = [&](quint32& into) {
            if (length < sizeof(quint32))
                return fail(QStringLiteral("attribute %1 is cut short").arg(type));
            into = readAt<quint32>(value);
            return true;
        };
        switch (type) {
        case IFLA_IFNAME:
            row.name = attributeText(value, length);
            break;
        case IFLA_MTU:
            if (!u32(row.mtu))
                return false;
            break;
        case IFLA_TXQLEN:
            if (!u32(row.outputQueueLength))
                return false;
            break;
        case IFLA_CARRIER_CHANGES:
            if (!u32(row.carrierChanges))
                return false;
            break;
        case IFLA_OPERSTATE:
            if (length < 1)
                return fail(QStringLiteral("attribute %1 is cut short").arg(type));
            operState = quint8(*value);
            break;
        case IFLA_ADDRESS:
            // A longer address is cut, not refused: the 20 bytes of an InfiniBand one keep their
            // first 8.
            row.physicalAddress = QByteArray(value, qsizetype(std::min<std::size_t>(length, 8)));
            break;
        case IFLA_STATS64:
            // Only the fields before rx_nohandler are required. A structure that ends right there
            // passes, and takeStats then sets the unknown protocol count to 0.
            if (length < offsetof(rtnl_link_stats64, rx_nohandler))
                return fail(QStringLiteral("the 64-bit statistics are cut short"));
            takeStats<rtnl_link_stats64>(row, value, length);
            haveStats64 = true;
            break;
        case IFLA_STATS:
            // The 64-bit counters win in either order: if they came first, these are skipped; if
            // they come later, takeStats overwrites every counter set here.
            if (haveStats64)
                break;
            if (length < offsetof(rtnl_link_stats, rx_nohandler))
                return fail(QStringLiteral("the statistics are cut short"));
            takeStats<rtnl_link_stats>(row, value, length);
            break;
        case IFLA_LINKINFO: {
            std::size_t inner = 0;
            // Attributes nested within this one, with offsets counted from its value. Unlike in
            // forEachAttribute, a remainder too short for a header ends the loop without an error.
            while (inner + sizeof(rtattr) <= length) {
                const auto nested = readAt<rtattr>(value, inner);
                if (nested.rta_len < sizeof(rtattr) || nested.rta_len > length - inner)
                    return fail(QStringLiteral("the link information does not fit its attribute"));
                if ((nested.rta_type & NLA_TYPE_MASK) == IFLA_INFO_KIND)
                    kind = attributeText(value + inner + RTA_LENGTH(0), nested.rta_len - RTA_LENGTH(0));
                inner += RTA_ALIGN(nested.rta_len);
            }
            break;
        }
        case IFLA_PARENT_DEV_BUS_NAME:
            parentBus = attributeText(value, length);
            break;
        case IFLA_PARENT_DEV_NAME:
            parentDevice = attributeText(value, length);
            break;
        default:
            break;
        }
        return true;
    };
    if (!forEachAttribute(data, size, NLMSG_ALIGN(sizeof(ifinfomsg)), takeAttribute))
        return false;
    if (row.name.isEmpty())
        return fail(QStringLiteral("interface %1 has no name").arg(row.index));
    // Worked out after the walk, when the state attribute has been seen wherever it stood in the
    // message.
    row.operStatus = operStatusCode(operState, info.ifi_flags);
    row.description = row.name;
    // The link kind goes before the parent device. With bus "pci" and device "0000:00:03.0", eth0
    // becomes "eth0 (pci 0000:00:03.0)"; without a bus, trimming removes the space that the join
    // leaves in front.
    if (!kind.isEmpty())
        row.description += QStringLiteral(" (%1)").arg(kind);
    else if (!parentDevice.isEmpty())
        row.description += QStringLiteral(" (%1)").arg(QStringList{parentBus, parentDevice}.join(QLatin1Char(' ')).trimmed());
    mRows << row;
    return true;
}

// Fills only the index and the counters; the other fields keep their defaults. Such a row is meant
// to be matched by index with one from parseLink, not shown by itself.
bool LinkDumpParser::parseStatistics(const char* data, std::size_t size)
{
    if (size < sizeof(if_stats_msg))
        return fail(QStringLiteral("a statistics message is cut short"));
    const auto header = readAt<if_stats_msg>(data);
    InterfaceRow row;
    row.index = int(header.ifindex);
    bool haveStats = false;
    const auto takeStatistics = [&](unsigned type, const char* value, std::size_t length) {
        if (type != IFLA_STATS_LINK_64)
            return true;
        if (length < offsetof(rtnl_link_stats64, rx_nohandler))
            return fail(QStringLiteral("the 64-bit statistics are cut short"));
        takeStats<rtnl_link_stats64>(row, value, length);
        haveStats = true;
        return true;
    };
    if (!forEachAttribute(data, size, NLMSG_ALIGN(sizeof(if_stats_msg)), takeStatistics))
        return false;
    // Stricter than parseLink, which leaves the counters at 0 if there are none: a statistics row
    // without them would pass for an idle interface.
    if (!haveStats)
        return fail(QStringLiteral("interface %1 has no statistics").arg(row.index));
    mRows << row;
    return true;
}

// Copies the traffic counters only. Index, name, state and carrierChanges of the target stay as
// they are, and a counter added to InterfaceRow must be added here too.
void copyCounters(const InterfaceRow& from, InterfaceRow& to)
{
    to.octetsReceived = from.octetsReceived;
    to.unicastPacketsReceived = from.unicastPacketsReceived;
    to.nonunicastPacketsReceived = from.nonunicastPacketsReceived;
    to.discardedIncomingPackets = from.discardedIncomingPackets;
    to.incomingErrors = from.incomingErrors;
    to.unknownProtocolPackets = from.unknownProtocolPackets;
    to.octetsSent = from.octetsSent;
    to.unicastPacketsSent = from.unicastPacketsSent;
    to.nonunicastPacketsSent = from.nonunicastPacketsSent;
    to.discardedOutgoingPackets = from.discardedOutgoingPackets;
    to.outgoingErrors = from.outgoingErrors;
}

LinkDump parseLinkDump(const QByteArray& answer, LinkDumpParser::Kind kind)
{
    LinkDumpParser parser(kind);
    parser.feed(answer);
    // An answer that merely stops sets no error in the parser, and takeRows would return an empty
    // list, which would look like a machine without interfaces.
    if (!parser.failed() && !parser.done())
        return {{}, QStringLiteral("the answer ends before its last message")};
    return {parser.takeRows(), parser.error()};
}
