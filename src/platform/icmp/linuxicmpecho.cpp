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
    sockaddr_in from{};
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

int receivedTtl(msghdr& header)
{
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level == SOL_IP && c->cmsg_type == IP_TTL) {
            int ttl = 0;
            std::memcpy(&ttl, CMSG_DATA(c), sizeof ttl);
            return ttl;
        }
    }
    return 0;
}

// Ping socket: the kernel hands over the ICMP message without its IP header
// and queues the ICMP errors about our request on the error queue.
std::optional<EchoReply> readPingSocket(int fd, Received& r, std::uint16_t sequence)
{
    while (receive(fd, r, MSG_ERRQUEUE)) {
        const auto* payload = r.bytes.data();
        if (r.size >= IcmpHeaderSize && std::uint16_t(payload[6] << 8 | payload[7]) != sequence)
            continue;
        for (cmsghdr* c = CMSG_FIRSTHDR(&r.header); c; c = CMSG_NXTHDR(&r.header, c)) {
            if (c->cmsg_level != SOL_IP || c->cmsg_type != IP_RECVERR)
                continue;
            sock_extended_err error;
            std::memcpy(&error, CMSG_DATA(c), sizeof error);
            EchoReply reply;
            if (error.ee_origin == SO_EE_ORIGIN_ICMP) {
                reply.status = icmpStatus(error.ee_type, error.ee_code);
                sockaddr_in offender;
                std::memcpy(&offender, SO_EE_OFFENDER(reinterpret_cast<sock_extended_err*>(CMSG_DATA(c))),
                            sizeof offender);
                reply.address = addressOf(offender.sin_addr);
            } else {
                reply.status = icmpStatusFromErrno(int(error.ee_errno));
            }
            reply.ttl = std::uint8_t(receivedTtl(r.header));
            return reply;
        }
    }
    while (receive(fd, r, 0)) {
        if (!isPingSocketReply(QByteArrayView(r.bytes.data(), r.size), sequence))
            continue;
        EchoReply reply;
        reply.address = addressOf(r.from.sin_addr);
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

void setOption(int fd, int option, int value)
{
    ::setsockopt(fd, SOL_IP, option, &value, sizeof value);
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

int LinuxIcmpEcho::openSocket()
{
    if (mKind == Kind::Helper)
        return -1;
    if (mKind != Kind::Raw) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd >= 0) {
            mKind = Kind::Ping;
            return fd;
        }
    }
    const int fd = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0) {
        mKind = Kind::Raw;
        return fd;
    }
    // Throws, naming the helper and the sysctl, when it cannot send either.
    mHelper.ensureAccess();
    mKind = Kind::Helper;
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

    const int fd = openSocket();
    if (fd < 0) {
        std::optional<EchoReply> answer = co_await mHelper.sendEcho(address, std::move(data), ttl, timeout, owner);
        co_return answer;
    }
    SocketCloser closer(fd);
    const bool raw = mKind == Kind::Raw;
    const std::uint16_t identifier = mIdentifier;
    const std::uint16_t sequence = ++mSequence;

    setOption(fd, IP_TTL, ttl);
    setOption(fd, IP_RECVTTL, 1);
    if (!raw)
        setOption(fd, IP_RECVERR, 1);

    const std::vector<std::uint8_t> packet = echoRequestPacket(
        identifier, sequence,
        std::span(reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())));

    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_addr.s_addr = address.toIpv4().toNetworkOrder();

    QElapsedTimer clock;
    clock.start();
    if (::sendto(fd, packet.data(), packet.size(), 0,
                 reinterpret_cast<const sockaddr*>(&destination), sizeof destination)
        < 0) {
        // The local stack refused it (no route, no buffer): an answer of
        // its own, from the address asked for.
        EchoReply refused;
        refused.address = address;
        refused.status = icmpStatusFromErrno(errno);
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
        std::optional<EchoReply> reply =
            raw ? readRawSocket(fd, received, identifier, sequence) : readPingSocket(fd, received, sequence);
        if (reply) {
            reply->roundTripTime = std::uint32_t(clock.elapsed());
            co_return reply;
        }
    }
}
