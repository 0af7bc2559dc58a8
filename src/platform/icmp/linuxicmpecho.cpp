#include "platform/icmp/linuxicmpecho.h"

#include "platform/icmp/icmppacket.h"
#include "platform/icmp/icmpreply.h"
#include "platform/icmp/icmpstatus.h"
#include "core/runtimeerror.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr auto HelperName = QLatin1StringView("halvix-icmp-helper");

constexpr int IcmpHeaderSize = 8;

// What openSocket() returns when this machine has no IPv6.
constexpr int NoSuchFamily = -2;

class SocketCloser
{
public:
    explicit SocketCloser(int fd) : mFd(fd) {}
    ~SocketCloser() { ::close(mFd); }
    SocketCloser(const SocketCloser&) = delete;
    SocketCloser& operator=(const SocketCloser&) = delete;

private:
    int mFd;
};

Ipv4Address addressOf(const in_addr& address)
{
    return Ipv4Address::fromNetworkOrder(address.s_addr);
}

struct Received
{
    std::vector<std::uint8_t> bytes;
    msghdr header{};
    sockaddr_storage from{};
    ssize_t size = -1;
    alignas(cmsghdr) std::uint8_t control[512];
};

// One datagram from the socket (or its error queue), without waiting.
bool receive(int fd, Received& r, int flags)
{
    iovec io{r.bytes.data(), r.bytes.size()};
    r.header = msghdr{};
    r.header.msg_name = &r.from;
    r.header.msg_namelen = sizeof r.from;
    r.header.msg_iov = &io;
    r.header.msg_iovlen = 1;
    r.header.msg_control = r.control;
    r.header.msg_controllen = sizeof r.control;
    do
        r.size = ::recvmsg(fd, &r.header, flags | MSG_DONTWAIT);
    while (r.size < 0 && errno == EINTR);
    return r.size >= 0;
}

const sockaddr_in& ipv4From(const Received& r)
{
    return *reinterpret_cast<const sockaddr_in*>(&r.from);
}

IpAddress addressFrom(const Received& r)
{
    return IpAddress::fromSocketAddress(reinterpret_cast<const sockaddr*>(&r.from), r.header.msg_namelen)
        .value_or(IpAddress());
}

// The TTL of an IPv4 packet, the hop limit of an IPv6 one.
int receivedTtl(msghdr& header)
{
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
        if ((c->cmsg_level == SOL_IP && c->cmsg_type == IP_TTL)
            || (c->cmsg_level == SOL_IPV6 && c->cmsg_type == IPV6_HOPLIMIT)) {
            int ttl = 0;
            std::memcpy(&ttl, CMSG_DATA(c), sizeof ttl);
            return ttl;
        }
    }
    return 0;
}

// Ping socket: the kernel hands over the ICMP message without its IP header
// and queues the ICMP errors about our request on the error queue. The same
// for ICMPv6, with the IPv6 levels and types.
std::optional<EchoReply> readPingSocket(int fd, Received& r, std::uint16_t sequence, bool ipv6)
{
    const int level = ipv6 ? SOL_IPV6 : SOL_IP;
    const int errorType = ipv6 ? IPV6_RECVERR : IP_RECVERR;
    const int icmpOrigin = ipv6 ? SO_EE_ORIGIN_ICMP6 : SO_EE_ORIGIN_ICMP;
    while (receive(fd, r, MSG_ERRQUEUE)) {
        const auto* payload = r.bytes.data();
        if (r.size >= IcmpHeaderSize && std::uint16_t(payload[6] << 8 | payload[7]) != sequence)
            continue;
        for (cmsghdr* c = CMSG_FIRSTHDR(&r.header); c; c = CMSG_NXTHDR(&r.header, c)) {
            if (c->cmsg_level != level || c->cmsg_type != errorType)
                continue;
            sock_extended_err error;
            std::memcpy(&error, CMSG_DATA(c), sizeof error);
            EchoReply reply;
            const auto* offender = SO_EE_OFFENDER(reinterpret_cast<sock_extended_err*>(CMSG_DATA(c)));
            if (error.ee_origin == icmpOrigin && ipv6) {
                reply.status = icmp6Status(error.ee_type, error.ee_code);
                sockaddr_in6 from;
                std::memcpy(&from, offender, sizeof from);
                reply.address = IpAddress::fromSocketAddress(reinterpret_cast<const sockaddr*>(&from), sizeof from)
                                    .value_or(IpAddress());
            } else if (error.ee_origin == icmpOrigin) {
                reply.status = icmpStatus(error.ee_type, error.ee_code);
                sockaddr_in from;
                std::memcpy(&from, offender, sizeof from);
                reply.address = addressOf(from.sin_addr);
            } else {
                reply.status = ipv6 ? icmp6StatusFromErrno(int(error.ee_errno))
                                    : icmpStatusFromErrno(int(error.ee_errno));
            }
            reply.ttl = std::uint8_t(receivedTtl(r.header));
            return reply;
        }
    }
    while (receive(fd, r, 0)) {
        const QByteArrayView icmp(r.bytes.data(), r.size);
        if (!(ipv6 ? isPing6SocketReply(icmp, sequence) : isPingSocketReply(icmp, sequence)))
            continue;
        EchoReply reply;
        reply.address = ipv6 ? addressFrom(r) : IpAddress(addressOf(ipv4From(r).sin_addr));
        reply.dataSize = std::uint16_t(r.size - IcmpHeaderSize);
        reply.ttl = std::uint8_t(receivedTtl(r.header));
        return reply;
    }
    return std::nullopt;
}

// Raw socket: every ICMP packet of the host arrives with its IP header; an
// error about our request quotes our IP header and the first 8 bytes of our
// echo request.
std::optional<EchoReply> readRawSocket(int fd, Received& r, std::uint16_t identifier, std::uint16_t sequence)
{
    for (;;) {
        if (!receive(fd, r, 0)) {
            // A fatal ICMP error is also reported once as the socket's error;
            // the packet itself is still in the queue.
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return std::nullopt;
            continue;
        }
        if (auto reply = rawSocketReply(QByteArrayView(r.bytes.data(), r.size), identifier, sequence))
            return reply;
    }
}

// Raw ICMPv6 socket: the message comes without its IPv6 header; who sent
// it and its hop limit come with it from recvmsg. An error about our request
// quotes our IPv6 header and our ICMPv6 header.
std::optional<EchoReply> readRaw6Socket(int fd, Received& r, std::uint16_t identifier, std::uint16_t sequence)
{
    for (;;) {
        if (!receive(fd, r, 0)) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return std::nullopt;
            continue;
        }
        if (auto reply = raw6SocketReply(QByteArrayView(r.bytes.data(), r.size), addressFrom(r),
                                         std::uint8_t(receivedTtl(r.header)), identifier, sequence))
            return reply;
    }
}

void setOption(int fd, int option, int value, int level = SOL_IP)
{
    ::setsockopt(fd, level, option, &value, sizeof value);
}

} // namespace

LinuxIcmpEcho::LinuxIcmpEcho(const QString& helperPath)
    : mHelper(helperPath)
    , mIdentifier(std::uint16_t(::getpid()))
{
}

QString LinuxIcmpEcho::defaultHelperPath()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString beside = programDir + u'/' + HelperName;
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QFileInfo(programDir + QStringLiteral("/" HALVIX_LIBEXEC_FROM_PROGRAM "/") + HelperName)
        .absoluteFilePath();
}

int LinuxIcmpEcho::openSocket(IpAddress::Family family)
{
    const bool ipv6 = family == IpAddress::Family::Ipv6;
    Kind& kind = ipv6 ? mKind6 : mKind;
    const int domain = ipv6 ? AF_INET6 : AF_INET;
    const int protocol = ipv6 ? int(IPPROTO_ICMPV6) : int(IPPROTO_ICMP);
    if (kind == Kind::Helper)
        return -1;
    if (kind != Kind::Raw) {
        const int fd = ::socket(domain, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
        if (fd >= 0) {
            kind = Kind::Ping;
            return fd;
        }
    }
    const int fd = ::socket(domain, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
    if (fd >= 0) {
        kind = Kind::Raw;
        if (ipv6)
            passOnlyEcho6Answers(fd);
        return fd;
    }
    // A kernel without IPv6 has no socket of that family for the helper
    // either.
    if (ipv6 && errno == EAFNOSUPPORT)
        return NoSuchFamily;
    // Throws, naming the helper and the sysctl, when it cannot send either.
    mHelper.ensureAccess();
    kind = Kind::Helper;
    return -1;
}

void LinuxIcmpEcho::ensureAccess()
{
    if (const int fd = openSocket(); fd >= 0)
        ::close(fd);
}

QCoro::Task<std::optional<EchoReply>> LinuxIcmpEcho::sendEcho(IpAddress address, QByteArray data,
                                                              std::uint8_t ttl, std::chrono::milliseconds timeout,
                                                              QObject* owner)
{
    if (data.size() > MaxDataSize)
        throw RuntimeError(RuntimeError::InvalidProcedureCall);

    const bool ipv6 = address.isIpv6();
    const int fd = openSocket(address.family());
    if (fd == NoSuchFamily) {
        // As the helper answers there: no network of that family is
        // reachable.
        EchoReply refused;
        refused.address = address;
        refused.status = EchoStatus::DestinationNetUnreachable;
        co_return refused;
    }
    if (fd < 0) {
        std::optional<EchoReply> answer = co_await mHelper.sendEcho(address, std::move(data), ttl, timeout, owner);
        co_return answer;
    }
    SocketCloser closer(fd);
    const bool raw = (ipv6 ? mKind6 : mKind) == Kind::Raw;
    const std::uint16_t identifier = mIdentifier;
    const std::uint16_t sequence = ++mSequence;

    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                              std::size_t(data.size()));
    std::vector<std::uint8_t> packet;
    if (ipv6) {
        setOption(fd, IPV6_UNICAST_HOPS, ttl, SOL_IPV6);
        setOption(fd, IPV6_RECVHOPLIMIT, 1, SOL_IPV6);
        if (!raw)
            setOption(fd, IPV6_RECVERR, 1, SOL_IPV6);
        packet = echo6RequestPacket(identifier, sequence, bytes);
    } else {
        setOption(fd, IP_TTL, ttl);
        setOption(fd, IP_RECVTTL, 1);
        if (!raw)
            setOption(fd, IP_RECVERR, 1);
        packet = echoRequestPacket(identifier, sequence, bytes);
    }
    sockaddr_storage destination{};
    const socklen_t destinationSize = address.toSocketAddress(destination);

    QElapsedTimer clock;
    clock.start();
    if (::sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&destination),
                 destinationSize)
        < 0) {
        // The local stack refused it (no route, no buffer): an answer of
        // its own, from the address asked for.
        EchoReply refused;
        refused.address = address;
        refused.status = ipv6 ? icmp6StatusFromErrno(errno) : icmpStatusFromErrno(errno);
        co_return refused;
    }

    Received received;
    received.bytes.resize(std::size_t(MaxDataSize) + 60 + IcmpHeaderSize);
    // Read also wakes for a pending socket error (POLLERR), which is how the
    // error queue announces an ICMP error.
    const auto readable = [fd](QObject* context, std::function<void()> wake) {
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, context);
        QObject::connect(notifier, &QSocketNotifier::activated, context, std::move(wake));
    };
    for (;;) {
        const auto remaining = timeout - std::chrono::milliseconds(clock.elapsed());
        if (remaining <= std::chrono::milliseconds(0))
            co_return std::nullopt;
        if (co_await EchoWait(owner, remaining, readable) != EchoWait::Outcome::Woken)
            co_return std::nullopt;
        std::optional<EchoReply> reply = !raw ? readPingSocket(fd, received, sequence, ipv6)
            : ipv6                            ? readRaw6Socket(fd, received, identifier, sequence)
                                              : readRawSocket(fd, received, identifier, sequence);
        if (reply) {
            reply->roundTripTime = std::uint32_t(clock.elapsed());
            co_return reply;
        }
    }
}
