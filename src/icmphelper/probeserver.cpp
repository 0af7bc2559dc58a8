#include "icmphelper/probeserver.h"

#include "platform/icmp/icmppacket.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

ProbeServer::ProbeServer(int socket, int socket6, int input, int output)
    : mSocket(socket)
    , mSocket6(socket6)
    , mInput(input)
    , mOutput(output)
    , mIdentifier(std::uint16_t(::getpid()))
    // The largest IP datagram.
    , mPacket(65535)
{
    mInFlight.reserve(ProbeLine::MaxInFlight);
}

void ProbeServer::run()
{
    while (!mOutputGone) {
        // poll() passes over a negative descriptor.
        pollfd watched[3] = {{mInput, POLLIN, 0}, {mSocket, POLLIN, 0}, {mSocket6, POLLIN, 0}};
        const int ready = ::poll(watched, 3, pollTimeout());
        if (ready < 0 && errno != EINTR)
            return;
        if (watched[1].revents)
            readAnswers();
        if (watched[2].revents)
            readAnswers6();
        expire();
        if (watched[0].revents && !readInput())
            return;
    }
}

bool ProbeServer::readInput()
{
    char buffer[4096];
    ssize_t size;
    do
        size = ::read(mInput, buffer, sizeof buffer);
    while (size < 0 && errno == EINTR);
    if (size <= 0) {
        // A line cut off by the end of the input is refused like any other
        // it cannot read.
        if (!mLine.empty() && !mSkipping)
            write(ProbeLine::refusalLine(std::nullopt, ProbeLine::Refusal::Malformed));
        return false;
    }
    for (std::string_view rest(buffer, std::size_t(size)); !rest.empty();) {
        const std::size_t newline = rest.find('\n');
        const std::string_view piece = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        if (!mSkipping) {
            mLine.append(piece.substr(0, ProbeLine::MaxLineLength - mLine.size()));
            if (mLine.size() >= ProbeLine::MaxLineLength) {
                write(ProbeLine::refusalLine(std::nullopt, ProbeLine::Refusal::TooLong));
                mSkipping = true;
            }
        }
        if (newline == std::string_view::npos)
            break;
        if (!mSkipping)
            take(mLine);
        mLine.clear();
        mSkipping = false;
    }
    return true;
}

void ProbeServer::take(std::string_view line)
{
    const ProbeLine::ParsedRequest parsed = ProbeLine::parseRequest(line);
    if (!parsed.request) {
        write(ProbeLine::refusalLine(parsed.id, parsed.refusal));
        return;
    }
    const std::uint32_t id = parsed.request->id;
    if (std::any_of(mInFlight.begin(), mInFlight.end(), [id](const Probe& p) { return p.id == id; })) {
        write(ProbeLine::refusalLine(id, ProbeLine::Refusal::DuplicateId));
        return;
    }
    if (mInFlight.size() >= ProbeLine::MaxInFlight) {
        write(ProbeLine::refusalLine(id, ProbeLine::Refusal::Busy));
        return;
    }
    send(*parsed.request);
}

void ProbeServer::send(const ProbeRequest& request)
{
    const bool ipv6 = request.address.ipv6;
    const int socket = ipv6 ? mSocket6 : mSocket;
    const std::uint16_t sequence = freeSequence();
    // The data is spaces, as every window of the program sends it.
    const std::vector<std::uint8_t> data(request.dataSize, ' ');
    const std::vector<std::uint8_t> packet = ipv6 ? echo6RequestPacket(mIdentifier, sequence, data)
                                                  : echoRequestPacket(mIdentifier, sequence, data);
    const int ttl = request.ttl;
    sockaddr_in destination{};
    sockaddr_in6 destination6{};
    const sockaddr* to = reinterpret_cast<const sockaddr*>(&destination);
    socklen_t toSize = sizeof destination;
    if (ipv6) {
        ::setsockopt(socket, SOL_IPV6, IPV6_UNICAST_HOPS, &ttl, sizeof ttl);
        destination6.sin6_family = AF_INET6;
        std::memcpy(&destination6.sin6_addr, request.address.bytes.data(), sizeof destination6.sin6_addr);
        destination6.sin6_scope_id = request.address.scopeId;
        to = reinterpret_cast<const sockaddr*>(&destination6);
        toSize = sizeof destination6;
    } else {
        ::setsockopt(socket, SOL_IP, IP_TTL, &ttl, sizeof ttl);
        destination.sin_family = AF_INET;
        destination.sin_addr.s_addr = request.address.ipv4();
    }
    const Clock::time_point sent = Clock::now();
    // Without an ICMPv6 socket (no IPv6 on this machine) no IPv6 network is
    // reachable.
    const bool refused = socket < 0 || ::sendto(socket, packet.data(), packet.size(), 0, to, toSize) < 0;
    if (refused) {
        // The local stack refused it (no route, no buffer): an answer of its
        // own, from the address asked for.
        ProbeResult result;
        result.id = request.id;
        result.status = socket < 0 ? EchoStatus::DestinationNetUnreachable
            : ipv6                 ? icmp6StatusFromErrno(errno)
                                   : icmpStatusFromErrno(errno);
        result.address = request.address;
        write(ProbeLine::resultLine(result));
        return;
    }
    mInFlight.push_back(Probe{request.id, sequence, ipv6, sent,
                              sent + std::chrono::milliseconds(request.timeoutMilliseconds)});
}

void ProbeServer::readAnswers()
{
    for (;;) {
        const ssize_t size = ::recv(mSocket, mPacket.data(), mPacket.size(), MSG_DONTWAIT);
        if (size < 0) {
            // A fatal ICMP error is also reported once as the socket's error;
            // the packet itself is still in the queue.
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            continue;
        }
        const Clock::time_point received = Clock::now();
        const auto answer = readRawEchoAnswer(std::span(mPacket.data(), std::size_t(size)), mIdentifier);
        if (answer)
            this->answer(answer->sequence, false, received, answer->status, ProbeAddress::fromIpv4(answer->source),
                         answer->ttl, answer->dataSize);
    }
}

void ProbeServer::readAnswers6()
{
    for (;;) {
        // The message comes without its IPv6 header: the sender and the
        // hop limit come beside it.
        sockaddr_in6 from{};
        iovec io{mPacket.data(), mPacket.size()};
        alignas(cmsghdr) std::uint8_t control[CMSG_SPACE(sizeof(int))];
        msghdr header{};
        header.msg_name = &from;
        header.msg_namelen = sizeof from;
        header.msg_iov = &io;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        const ssize_t size = ::recvmsg(mSocket6, &header, MSG_DONTWAIT);
        if (size < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            continue;
        }
        const Clock::time_point received = Clock::now();
        const auto answer = readRaw6EchoAnswer(std::span(mPacket.data(), std::size_t(size)), mIdentifier);
        if (!answer || header.msg_namelen < sizeof from)
            continue;
        int hopLimit = 0;
        for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c))
            if (c->cmsg_level == SOL_IPV6 && c->cmsg_type == IPV6_HOPLIMIT)
                std::memcpy(&hopLimit, CMSG_DATA(c), sizeof hopLimit);
        ProbeAddress source;
        source.ipv6 = true;
        std::memcpy(source.bytes.data(), &from.sin6_addr, source.bytes.size());
        source.scopeId = from.sin6_scope_id;
        this->answer(answer->sequence, true, received, answer->status, source, std::uint8_t(hopLimit),
                     answer->dataSize);
    }
}

void ProbeServer::answer(std::uint16_t sequence, bool ipv6, Clock::time_point received, EchoStatus status,
                         const ProbeAddress& from, std::uint8_t ttl, std::uint16_t dataSize)
{
    const auto probe = std::find_if(mInFlight.begin(), mInFlight.end(),
                                    [&](const Probe& p) { return p.sequence == sequence && p.ipv6 == ipv6; });
    if (probe == mInFlight.end())
        return;
    ProbeResult result;
    result.id = probe->id;
    result.status = status;
    result.address = from;
    result.roundTripMicroseconds =
        std::uint32_t(std::chrono::duration_cast<std::chrono::microseconds>(received - probe->sent).count());
    result.ttl = ttl;
    result.dataSize = dataSize;
    mInFlight.erase(probe);
    write(ProbeLine::resultLine(result));
}

void ProbeServer::expire()
{
    const Clock::time_point now = Clock::now();
    std::erase_if(mInFlight, [&](const Probe& probe) {
        if (probe.deadline > now)
            return false;
        ProbeResult timedOut;
        timedOut.id = probe.id;
        write(ProbeLine::resultLine(timedOut));
        return true;
    });
}

int ProbeServer::pollTimeout() const
{
    if (mInFlight.empty())
        return -1;
    const auto nearest = std::min_element(mInFlight.begin(), mInFlight.end(), [](const Probe& a, const Probe& b) {
                             return a.deadline < b.deadline;
                         })->deadline;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nearest - Clock::now()).count();
    return int(std::max<decltype(wait)>(wait, 0));
}

std::uint16_t ProbeServer::freeSequence()
{
    // At most MaxInFlight of the 65536 are taken.
    const auto taken = [this](std::uint16_t sequence) {
        return std::any_of(mInFlight.begin(), mInFlight.end(),
                           [sequence](const Probe& p) { return p.sequence == sequence; });
    };
    do
        ++mSequence;
    while (taken(mSequence));
    return mSequence;
}

void ProbeServer::write(const std::string& line)
{
    for (std::size_t written = 0; written < line.size() && !mOutputGone;) {
        const ssize_t n = ::write(mOutput, line.data() + written, line.size() - written);
        if (n > 0)
            written += std::size_t(n);
        else if (n < 0 && errno != EINTR)
            mOutputGone = true;
    }
}
