/*
 * Sends one MX query over a non-blocking UDP socket and suspends the coroutine until there is an
 * answer, a failure or no time left. queryMx reads whatever has arrived, drops datagrams that
 * isAnswerTo rejects, and awaits ReadableWait once nothing is left to read. The first match goes
 * to readAnswer, which turns its response code or its records into the result. The descriptor is a
 * local of the coroutine, so it is closed however the query ends.
 */
#include "engine/dns/mxquery.h"

#include "engine/dns/readablewait.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class Descriptor
{
public:
    explicit Descriptor(int fd)
        : mFd(fd)
    {
    }
    ~Descriptor()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    // A copy would close the same descriptor a second time.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return mFd; }

private:
    int mFd;
};

// The server as a socket address; numeric only, so that no look-up of its
// own leaves here. An IPv6 address may carry its interface ("%eth0").
bool socketAddress(const QHostAddress& server, quint16 port, sockaddr_storage* out, socklen_t* length)
{
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const QByteArray host = server.toString().toLatin1();
    const QByteArray service = QByteArray::number(port);
    if (::getaddrinfo(host.constData(), service.constData(), &hints, &found) != 0 || !found)
        return false;
    // Copied out, because freeaddrinfo releases the memory that ai_addr points to.
    std::memcpy(out, found->ai_addr, found->ai_addrlen);
    *length = found->ai_addrlen;
    ::freeaddrinfo(found);
    return true;
}

} // namespace

quint16 newMxQueryIdentifier()
{
    return quint16(QRandomGenerator::system()->generate() & 0xFFFF);
}

namespace {

// What the response code of an answer says went wrong.
DnsError serverError(int code)
{
    switch (code) {
    case 3:
        return DnsError::NameNotFound;
    case 5:
        return DnsError::Refused;
    // Takes code 2 and the codes that have no DnsError of their own.
    default:
        return DnsError::ServerFailure;
    }
}

Result<QList<MxRecord>, DnsError> readAnswer(QByteArrayView datagram)
{
    // Has to come before the parse, which would return an error answer as an empty list and so as
    // a success.
    if (const int code = responseCode(datagram); code != 0)
        return Failure{serverError(code)};
    MxAnswer answer = parseMxAnswer(datagram);
    switch (answer.outcome) {
    case MxAnswer::Listed:
        return std::move(answer.records);
    case MxAnswer::Malformed:
        return Failure{DnsError::Malformed};
    case MxAnswer::PointerLoop:
        return Failure{DnsError::PointerLoop};
    }
    return Failure{DnsError::Malformed};
}

} // namespace

QCoro::Task<Result<QList<MxRecord>, DnsError>> queryMx(MxRequest request, QObject* owner)
{
    const QByteArray query = buildMxQuery(request.domain, newMxQueryIdentifier());
    if (query.isEmpty())
        co_return Failure{DnsError::UnwritableName};
    sockaddr_storage address{};
    socklen_t addressLength = 0;
    if (!socketAddress(request.server, request.port, &address, &addressLength))
        co_return Failure{DnsError::NoSocket};
    const Descriptor socket(::socket(address.ss_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        co_return Failure{DnsError::NoSocket};
    // Connected: the kernel takes datagrams from this server's port only.
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), addressLength) != 0
        || ::send(socket.get(), query.constData(), std::size_t(query.size()), 0) != query.size())
        co_return Failure{DnsError::SendFailed};

    QElapsedTimer clock;
    clock.start();
    // More than the 65535 bytes a UDP length field can state, so no datagram is cut short.
    QByteArray buffer(65536, Qt::Uninitialized);
    for (;;) {
        // Empties the socket before waiting again, so datagrams queued together need one wake-up.
        for (;;) {
            const ssize_t received = ::recv(socket.get(), buffer.data(), std::size_t(buffer.size()), MSG_DONTWAIT);
            if (received < 0) {
                // An interrupted call is treated like an empty socket: the wait below ends as soon
                // as there is something to read.
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                    break;
                // ECONNREFUSED: nothing listens on the server's port.
                co_return Failure{DnsError::ServerUnreachable};
            }
            // Covers only the bytes received, as the rest of the buffer is uninitialized or left
            // from an earlier datagram.
            const QByteArrayView datagram(buffer.constData(), received);
            if (isAnswerTo(datagram, query))
                co_return readAnswer(datagram);
        }
        // Measured from the one start of the clock, so a dropped datagram does not renew the
        // limit: 1200 ms into 5000, the next wait gets 3800.
        const auto remaining = request.timeLimit - std::chrono::milliseconds(clock.elapsed());
        if (remaining <= std::chrono::milliseconds(0))
            co_return Failure{DnsError::TimedOut};
        // A time-out of the wait goes round once more: the clock decides.
        if (co_await ReadableWait(socket.get(), remaining, owner) == ReadableWait::Outcome::OwnerGone)
            co_return Failure{DnsError::OwnerGone};
    }
}
