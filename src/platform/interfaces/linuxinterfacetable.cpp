/*
 * Lists the network interfaces by asking the kernel over an rtnetlink socket, and keeps the last
 * link dump as a cache sorted by index. A second socket, subscribed to link announcements, tells
 * whether that cache still holds. While it does, read() asks for the cheaper statistics dump and
 * copies its counters into the cached rows, and readLinks() returns the rows as they are. Both
 * open the sockets first; a dump that fails closes them, so the next call starts with new sockets
 * and an invalid cache.
 */
#include "platform/interfaces/linuxinterfacetable.h"

#include <linux/ethtool.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Takes the text from errno, so it has to run before any call that may change errno; dump() builds
// its message before it closes the sockets.
QString systemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Dump datagrams are a page or two; a larger one is cut (MSG_TRUNC reports
// its true size) and fails the answer.
constexpr std::size_t bufferSize = 64 * 1024;

} // namespace

LinuxInterfaceTable::~LinuxInterfaceTable()
{
    closeSockets();
}

void LinuxInterfaceTable::closeSockets()
{
    // Each descriptor goes back to -1, the mark for not open, so a second call closes nothing
    // twice and openSockets() creates new ones.
    for (int* fd : {&mNetlink, &mMonitor, &mIoctlSocket}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    // Without the monitor, later changes would pass unseen, so the cached links cannot be kept.
    mLinksValid = false;
}

// Gives the reading to return on failure, and nullopt when the sockets are ready. mNetlink stands
// for the monitor too: while it is open, nothing is done here.
std::optional<InterfaceTable::Reading> LinuxInterfaceTable::openSockets()
{
    if (mNetlink < 0) {
        mNetlink = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
        if (mNetlink < 0) {
            const bool unsupported = errno == EAFNOSUPPORT || errno == EPROTONOSUPPORT;
            return Reading{unsupported ? Status::NotSupported : Status::Failed, {}, systemError("netlink socket")};
        }
        // The kernel answers a dump at once; this only bounds a broken one.
        const timeval limit{1, 0};
        ::setsockopt(mNetlink, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        // Subscribed before the first link dump, so no change falls between.
        mMonitor = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
        sockaddr_nl groups{};
        groups.nl_family = AF_NETLINK;
        groups.nl_groups = RTMGRP_LINK;
        // The monitor is optional: with mMonitor at -1, linksChanged() reports a change on each
        // call and the links are dumped afresh.
        if (mMonitor >= 0 && ::bind(mMonitor, reinterpret_cast<sockaddr*>(&groups), sizeof groups) < 0) {
            ::close(mMonitor);
            mMonitor = -1;
        }
        mLinksValid = false;
    }
    return std::nullopt;
}

// Makes no statistics dump, so the counters in cached rows are as old as the last dump that filled
// them.
InterfaceTable::Reading LinuxInterfaceTable::readLinks()
{
    if (auto failed = openSockets())
        return *failed;
    QString error;
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool interrupted = false;
        if ((mLinksValid && !linksChanged()) || refreshLinks(error, interrupted))
            return {Status::Ok, mLinks, {}};
        if (!interrupted)
            return {Status::Failed, {}, error};
    }
    return {Status::Failed, {}, QStringLiteral("the table kept changing")};
}

InterfaceTable::Reading LinuxInterfaceTable::read()
{
    if (auto failed = openSockets())
        return *failed;

    // A dump that raced with a change of the table is marked by the kernel,
    // and a counter dump that names other links than the cached ones means
    // a change the monitor has not delivered yet: read again.
    QString error;
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool interrupted = false;
        // Once mStatisticsDump is false, each call dumps the links, as that is then the source of
        // the counters.
        if ((!mLinksValid || linksChanged() || !mStatisticsDump) && !refreshLinks(error, interrupted)) {
            if (interrupted)
                continue;
            return {Status::Failed, {}, error};
        }
        if (!mStatisticsDump)
            return {Status::Ok, mLinks, {}};

        QList<InterfaceRow> counters;
        const Outcome outcome = dump(LinkDumpParser::Kind::Statistics, counters, error);
        if (outcome == Outcome::Interrupted)
            continue;
        if (outcome == Outcome::Failed)
            return {Status::Failed, {}, error};
        if (outcome == Outcome::Refused) {
            // A kernel before 4.7 does not know the request; its link dump
            // carries the counters as well.
            mStatisticsDump = false;
            mLinksValid = false;
            continue;
        }
        // With both lists in index order they can be compared by position. Cached links 1, 2, 3
        // against counters for 1, 2, 4 differ at the third entry: the first two rows have their
        // new counters by then, but the cache is marked invalid and a further attempt starts with
        // a link dump.
        std::sort(counters.begin(), counters.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
        bool same = counters.size() == mLinks.size();
        for (qsizetype i = 0; same && i < counters.size(); ++i) {
            same = counters[i].index == mLinks[i].index;
            if (same)
                copyCounters(counters[i], mLinks[i]);
        }
        if (same)
            return {Status::Ok, mLinks, {}};
        mLinksValid = false;
    }
    return {Status::Failed, {}, error.isEmpty() ? QStringLiteral("the table kept changing") : error};
}

// Empties the monitor's queue and tells whether anything was in it. The messages are not parsed,
// so a cut one counts as well.
bool LinuxInterfaceTable::linksChanged()
{
    if (mMonitor < 0)
        return true;
    bool changed = false;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::recv(mMonitor, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            changed = true;
            continue;
        }
        // ENOBUFS: announcements were lost, so something changed.
        if (got < 0 && errno == ENOBUFS) {
            changed = true;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return changed;
    }
}

// Replaces the cache after a whole dump; otherwise mLinks keeps its old rows.
bool LinuxInterfaceTable::refreshLinks(QString& error, bool& interrupted)
{
    QList<InterfaceRow> links;
    const Outcome outcome = dump(LinkDumpParser::Kind::Links, links, error);
    interrupted = outcome == Outcome::Interrupted;
    if (outcome == Outcome::Refused)
        closeSockets();
    if (outcome != Outcome::Ok)
        return false;
    std::stable_sort(links.begin(), links.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
    fillSpeeds(links);
    mLinks = std::move(links);
    mLinksValid = true;
    return true;
}

// Sends one request and reads datagrams until the parser is done or has failed. rows is filled on
// Ok, error on Failed and Refused, neither on Interrupted. Failed leaves the sockets closed; the
// other outcomes leave them open for the next request.
LinuxInterfaceTable::Outcome LinuxInterfaceTable::dump(LinkDumpParser::Kind kind, QList<InterfaceRow>& rows,
                                                        QString& error)
{
    struct
    {
        nlmsghdr header;
        union {
            ifinfomsg link;
            if_stats_msg statistics;
        };
    } request{};
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = ++mSequence;
    if (kind == LinkDumpParser::Kind::Links) {
        // The length covers the header and the chosen union member, 16 + 16 = 32 bytes here and 16
        // + 12 = 28 for statistics, and sendto() sends just that much.
        request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifinfomsg));
        request.header.nlmsg_type = RTM_GETLINK;
        request.link.ifi_family = AF_UNSPEC;
    } else {
        request.header.nlmsg_len = NLMSG_LENGTH(sizeof(if_stats_msg));
        request.header.nlmsg_type = RTM_GETSTATS;
        request.statistics.family = AF_UNSPEC;
        request.statistics.filter_mask = IFLA_STATS_FILTER_BIT(IFLA_STATS_LINK_64);
    }
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(mNetlink, &request, request.header.nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel),
                 sizeof kernel)
        < 0) {
        error = systemError("netlink request");
        closeSockets();
        return Outcome::Failed;
    }

    alignas(nlmsghdr) thread_local char buffer[bufferSize];
    LinkDumpParser parser(kind);
    while (!parser.done() && !parser.failed()) {
        const ssize_t got = ::recv(mNetlink, buffer, sizeof buffer, MSG_TRUNC);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || std::size_t(got) > sizeof buffer) {
            error = got < 0 ? systemError("netlink answer") : QStringLiteral("a datagram was cut");
            // What is left of this answer would be read as the next one's.
            closeSockets();
            return Outcome::Failed;
        }
        parser.feed(buffer, got);
    }
    if (parser.failed()) {
        error = parser.error();
        // A refusal is a whole answer; anything else may leave datagrams
        // behind.
        if (parser.refused())
            return Outcome::Refused;
        closeSockets();
        return Outcome::Failed;
    }
    // By now the answer has been read up to its end, so nothing of it can mix with the answer to a
    // repeated request.
    if (parser.interrupted())
        return Outcome::Interrupted;
    rows = parser.takeRows();
    return Outcome::Ok;
}

// Asks the driver when an interface is new or its name, carrier change count or state differs from
// the last dump, which saves an ioctl for the others. A speed that could not be read is remembered
// as 0 in the same way.
void LinuxInterfaceTable::fillSpeeds(QList<InterfaceRow>& rows)
{
    QHash<int, KnownSpeed> seen;
    for (InterfaceRow& row : rows) {
        const auto known = mSpeeds.constFind(row.index);
        if (known != mSpeeds.cend() && known->name == row.name && known->carrierChanges == row.carrierChanges
            && known->operStatus == row.operStatus) {
            row.speed = known->speed;
        } else {
            if (mIoctlSocket < 0)
                mIoctlSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            ethtool_cmd command{};
            command.cmd = ETHTOOL_GSET;
            ifreq request{};
            const QByteArray name = row.name.toUtf8();
            // Copies at most IFNAMSIZ - 1 bytes; the zeroed request supplies the terminator.
            std::strncpy(request.ifr_name, name.constData(), IFNAMSIZ - 1);
            request.ifr_data = reinterpret_cast<char*>(&command);
            row.speed = 0;
            if (mIoctlSocket >= 0 && ::ioctl(mIoctlSocket, SIOCETHTOOL, &request) == 0) {
                // The value is widened before it is multiplied: 10000 megabits make 10000000000,
                // more than 32 bits hold.
                const quint32 megabits = ethtool_cmd_speed(&command);
                // SPEED_UNKNOWN is -1; a link that is down reports it too.
                if (megabits != 0 && megabits != quint32(SPEED_UNKNOWN))
                    row.speed = quint64(megabits) * 1000000;
            }
        }
        seen.insert(row.index, {row.name, row.carrierChanges, row.operStatus, row.speed});
    }
    // Replacing the whole map drops the speeds of interfaces that are gone.
    mSpeeds = std::move(seen);
}
