#include "engine/tcp/eventsocket.h"

#include "platform/resolver/resolver.h"

#include <QPointer>
#include <QScopedValueRollback>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

SocketError socketError(QAbstractSocket::SocketError error, const QString& text)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return SocketError::Refused;
    case QAbstractSocket::RemoteHostClosedError:
        return SocketError::ConnectionReset;
    case QAbstractSocket::SocketTimeoutError:
        return SocketError::TimedOut;
    case QAbstractSocket::AddressInUseError:
        return SocketError::AddressInUse;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return SocketError::AddressNotAvailable;
    case QAbstractSocket::NetworkError:
        // Qt folds unreachable networks and hosts and kernel time-outs into
        // one code; only its text tells them apart.
        if (text.contains(QLatin1String("timed out"), Qt::CaseInsensitive))
            return SocketError::TimedOut;
        if (text.contains(QLatin1String("host"), Qt::CaseInsensitive))
            return SocketError::HostUnreachable;
        return SocketError::NetworkUnreachable;
    default:
        return SocketError::SocketFailure;
    }
}

// A failure Qt reports, in Qt's words.
SocketFault qtFault(QAbstractSocket::SocketError error, const QString& text)
{
    return SocketFault(socketError(error, text), text);
}

// A failed connect's errno as a fault, with the description Qt gives the
// same failure.
SocketFault connectFault(int error)
{
    static const struct {
        int error;
        SocketError fault;
        const char* description;
    } known[] = {
        {ECONNREFUSED, SocketError::Refused, "Connection refused"},
        {ETIMEDOUT, SocketError::TimedOut, "Connection timed out"},
        {ENETUNREACH, SocketError::NetworkUnreachable, "Network unreachable"},
        {EHOSTUNREACH, SocketError::HostUnreachable, "Host unreachable"},
        {EADDRNOTAVAIL, SocketError::AddressNotAvailable, "The address is not available"},
        {EADDRINUSE, SocketError::AddressInUse, "The bound address is already in use"},
        {ECONNRESET, SocketError::ConnectionReset, "The remote host closed the connection"},
    };
    for (const auto& entry : known) {
        if (entry.error == error)
            return SocketFault(entry.fault, QLatin1String(entry.description));
    }
    return SocketFault(SocketError::SocketFailure, qt_error_string(error));
}

// Makes the socket's close a reset rather than an orderly close, which would
// leave its port in TIME_WAIT, out of the kernel's choice for the next
// minute.
void resetOnClose(int socket)
{
    const linger reset{1, 0};
    setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
}

Failure<SocketFault> failed(SocketError error)
{
    return Failure{SocketFault(error)};
}

// A peer's address as RemoteHost shows it. A socket of both families sees an
// IPv4 peer as an IPv4-mapped IPv6 address, which is shown as the IPv4
// address it carries, as an IPv4 socket shows it. Once per datagram: no
// text is parsed.
QString peerText(const QHostAddress& address)
{
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return address.toString();
    const Q_IPV6ADDR value = address.toIPv6Address();
    IpAddress::Ipv6Bytes bytes;
    std::copy(std::begin(value.c), std::end(value.c), bytes.begin());
    const IpAddress peer = IpAddress::fromIpv6(bytes).unmapped();
    return peer.isIpv4() ? peer.toString() : address.toString();
}

// The local port of a connected socket of either family.
quint16 localPortOf(int socket)
{
    sockaddr_storage local{};
    socklen_t localSize = sizeof local;
    getsockname(socket, reinterpret_cast<sockaddr*>(&local), &localSize);
    if (local.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(local).sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in&>(local).sin_port);
}

} // namespace

EventSocket::EventSocket(TcpConnector& connector, Resolver& resolver, int index, QObject* parent)
    : QObject(parent)
    , mConnector(connector)
    , mResolver(resolver)
    , mIndex(index)
{
}

EventSocket::~EventSocket()
{
    endAttempt();
}

Result<void, SocketFault> EventSocket::setProtocol(SocketProtocol protocol)
{
    if (mState != SocketState::Closed)
        return failed(SocketError::WrongState);
    mProtocol = protocol;
    return {};
}

QTcpSocket* EventSocket::tcpSocket()
{
    if (mTcp)
        return mTcp;
    // One Qt socket serves every connection of this member: each takes over
    // the system socket of a connect that succeeded.
    mTcp = new QTcpSocket(this);
    connect(mTcp, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) { onTcpError(e); });
    connect(mTcp, &QIODevice::readyRead, this, &EventSocket::onTcpReadyRead);
    connect(mTcp, &QAbstractSocket::disconnected, this, &EventSocket::onTcpDisconnected);
    return mTcp;
}

Result<void, SocketFault> EventSocket::Connect(std::optional<QString> host, std::optional<qint32> port)
{
    if (host)
        mRemoteHost = *host;
    if (port)
        mRemotePort = *port;
    if (mState != SocketState::Closed)
        return failed(SocketError::WrongState);
    if (mProtocol == SocketProtocol::Udp) {
        // A datagram socket has no connection: SendData uses the remote
        // address and port given here.
        return {};
    }
    ++mGeneration;
    mAttemptPending = true;
    const QScopedValueRollback inCall(mInCall, true);
    if (mRemotePort < 0 || mRemotePort > 65535) {
        failAttempt(SocketFault(SocketError::RemotePortOutOfRange));
    } else if (const std::optional<IpAddress> address = numericRemoteHost()) {
        startAttempt(*address);
    } else {
        mState = SocketState::ResolvingHost;
        resolveAndConnect(mGeneration);
    }
    return {};
}

std::optional<IpAddress> EventSocket::numericRemoteHost()
{
    if (!mHostParsed || mRemoteHost != mParsedHost) {
        mHostParsed = true;
        mParsedHost = mRemoteHost;
        mParsedAddress = IpAddress::parse(mRemoteHost);
    }
    return mParsedAddress;
}

QCoro::Task<> EventSocket::resolveAndConnect(quint64 generation)
{
    QPointer self(this);
    // IPv4 addresses come first: a name with one connects as it always did.
    const AddressLookup found = co_await mResolver.lookupAddresses(mRemoteHost);
    // Closed, connected anew or destroyed during the look-up: its answer
    // belongs to no attempt any more.
    if (!self || generation != mGeneration)
        co_return;
    if (!found) {
        failAttempt(SocketFault::notFound(found.error()));
        co_return;
    }
    startAttempt(found->first());
}

void EventSocket::startAttempt(IpAddress address)
{
    mState = SocketState::Connecting;
    mAttempt = mConnector.start(
        address, quint16(mRemotePort), [this](int socket, int error) { onAttemptEnded(socket, error); },
        mConnectTimeLimit);
}

void EventSocket::endAttempt()
{
    if (mAttempt != 0)
        mConnector.cancel(mAttempt);
    mAttempt = 0;
}

void EventSocket::onAttemptEnded(int socket, int error)
{
    mAttempt = 0;
    if (error != 0) {
        failAttempt(connectFault(error));
        return;
    }
    const quint16 localPort = localPortOf(socket);
    // Qt takes the connection over for the data, the peer's close and
    // errors after the connect.
    QTcpSocket* tcp = tcpSocket();
    if (!tcp->setSocketDescriptor(socket, QAbstractSocket::ConnectedState)) {
        close(socket);
        failAttempt(SocketFault(SocketError::SocketFailure, tcp->errorString()));
        return;
    }
    mAttemptPending = false;
    mState = SocketState::Connected;
    mReceived = 0;
    mLocalPort = localPort;
    post([this] { Q_EMIT Connected(mIndex); });
}

void EventSocket::onTcpError(int qtError)
{
    // Qt holds only connections that are up: a failed attempt never gets
    // here.
    const auto error = QAbstractSocket::SocketError(qtError);
    if (mState == SocketState::Connected && error != QAbstractSocket::RemoteHostClosedError) {
        // A peer's orderly close comes as disconnected() and becomes Closed.
        mState = SocketState::Error;
        post([this, fault = qtFault(error, mTcp->errorString())] { Q_EMIT Error(mIndex, fault); });
    }
}

void EventSocket::onTcpReadyRead()
{
    // Past the limit one byte more is read, to learn that the sender went
    // beyond it.
    const qint64 room = mReceiveLimit > 0 ? mReceiveLimit - mReceived : -1;
    QByteArray bytes = room < 0 ? mTcp->readAll() : mTcp->read(room + 1);
    const bool beyond = room >= 0 && bytes.size() > room;
    if (beyond)
        bytes.truncate(room);
    mReceived += bytes.size();
    mTcpData += bytes;
    const qint64 count = bytes.size();
    const quint64 generation = mGeneration;
    if (count > 0)
        post([this, count] { Q_EMIT DataArrival(mIndex, count); });
    // A DataArrival handler may have closed the socket already.
    if (beyond && generation == mGeneration && mState == SocketState::Connected)
        endAtReceiveLimit();
}

void EventSocket::endAtReceiveLimit()
{
    mState = SocketState::Error;
    // A reset: the sender learns at once that nobody reads any more, and the
    // bytes already on their way are dropped by the kernel, not by us.
    resetOnClose(int(mTcp->socketDescriptor()));
    mTcp->abort();
    post([this] { Q_EMIT Error(mIndex, SocketFault(SocketError::ReceiveLimitReached)); });
}

void EventSocket::onTcpDisconnected()
{
    if (mState != SocketState::Connected)
        return;
    mState = SocketState::Closing;
    // Qt reports the last bytes (readyRead) before the end of the
    // connection, and post() keeps that order.
    post([this] { Q_EMIT Closed(mIndex); });
}

void EventSocket::failAttempt(const SocketFault& fault)
{
    mAttemptPending = false;
    mState = SocketState::Error;
    endAttempt();
    post([this, fault] { Q_EMIT Error(mIndex, fault); });
}

template <typename Event>
void EventSocket::post(Event event)
{
    // Straight away when Qt reports from the event loop; queued when the
    // report comes inside one of our own calls (Qt ends some attempts at
    // once) or while an earlier event of this socket is still queued, so
    // that the order holds.
    if (!mInCall && mQueued == 0) {
        event();
        return;
    }
    ++mQueued;
    QMetaObject::invokeMethod(
        this,
        [this, generation = mGeneration, event = std::move(event)] {
            --mQueued;
            if (generation == mGeneration)
                event();
        },
        Qt::QueuedConnection);
}

Result<void, SocketFault> EventSocket::Listen()
{
    if (mState != SocketState::Closed)
        return failed(SocketError::WrongState);
    // A port number is 16 bits; a wider value would wrap to another port.
    if (mLocalPort < 0 || mLocalPort > 65535)
        return failed(SocketError::LocalPortOutOfRange);
    ++mGeneration;
    // QHostAddress::Any is one IPv6 socket with IPV6_V6ONLY off: IPv4 callers
    // reach it too, as IPv4-mapped addresses. On a kernel without IPv6
    // (socket() fails with EAFNOSUPPORT) Qt makes it an IPv4 socket by
    // itself. Where it cannot listen otherwise (the port held for IPv6 alone,
    // or for IPv4), the socket is IPv4 alone, as it always was, and its
    // failure is the one reported: IPv4 listens, and fails, where and as it
    // did.
    const QHostAddress families[] = {QHostAddress::Any, QHostAddress::AnyIPv4};
    if (mProtocol == SocketProtocol::Tcp) {
        QTcpServer* server = nullptr;
        for (const QHostAddress& family : families) {
            delete server;
            server = new QTcpServer(this);
            if (server->listen(family, quint16(mLocalPort)))
                break;
        }
        if (!server->isListening()) {
            const SocketFault failure = qtFault(server->serverError(), server->errorString());
            delete server;
            return Failure{failure};
        }
        mServer = server;
        connect(mServer, &QTcpServer::newConnection, this, &EventSocket::onNewConnection);
        mLocalPort = mServer->serverPort();
        mState = SocketState::Listening;
    } else {
        QUdpSocket* udp = nullptr;
        for (const QHostAddress& family : families) {
            delete udp;
            udp = new QUdpSocket(this);
            if (udp->bind(family, quint16(mLocalPort)))
                break;
        }
        if (udp->state() != QAbstractSocket::BoundState) {
            const SocketFault failure = qtFault(udp->error(), udp->errorString());
            delete udp;
            return Failure{failure};
        }
        mUdp = udp;
        connect(mUdp, &QIODevice::readyRead, this, &EventSocket::onUdpReadyRead);
        mLocalPort = mUdp->localPort();
        mState = SocketState::Open;
    }
    return {};
}

void EventSocket::onNewConnection()
{
    // A handler that closes the socket ends the loop: mServer is then
    // another object or none.
    for (QTcpServer* const server = mServer; server == mServer;) {
        QTcpSocket* request = server->nextPendingConnection();
        if (!request)
            break;
        const qintptr requestID = request->socketDescriptor();
        const QString caller = peerText(request->peerAddress());
        const quint16 callerPort = request->peerPort();
        // Nothing accepts a request, so the caller is turned away at once:
        // none is left waiting in the kernel's queue.
        request->abort();
        request->deleteLater();
        post([this, requestID, caller, callerPort] {
            mRemoteHost = caller;
            mRemotePort = callerPort;
            Q_EMIT ConnectionRequest(mIndex, requestID);
        });
    }
}

void EventSocket::onUdpReadyRead()
{
    // A flood keeps the receive queue full for as long as the sender sends;
    // reading until it is empty would hold every window of the program
    // still meanwhile. A bounded share per pass of the event loop is read,
    // and the kernel reports the rest again on the next pass.
    constexpr int datagramsPerPass = 256;
    // The largest datagram IPv4 carries.
    constexpr qsizetype largestDatagram = 65535;
    if (mUdpBuffer.size() < largestDatagram)
        mUdpBuffer.resize(largestDatagram);
    for (int n = 0; n < datagramsPerPass && mUdp; ++n) {
        QUdpSocket* const udp = mUdp;
        if (!udp->hasPendingDatagrams())
            break;
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 size = udp->readDatagram(mUdpBuffer.data(), mUdpBuffer.size(), &sender, &senderPort);
        if (size < 0)
            break;
        post([this, datagram = QByteArray(mUdpBuffer.constData(), size), sender, senderPort] {
            mUdpData = datagram;
            mRemoteHost = peerText(sender);
            mRemotePort = senderPort;
            Q_EMIT DataArrival(mIndex, datagram.size());
        });
        // Closed, or closed and listening anew, by a handler.
        if (mUdp != udp)
            break;
    }
}

Result<void, SocketFault> EventSocket::SendData(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    if (mProtocol == SocketProtocol::Udp) {
        if (!mUdp) {
            mUdp = new QUdpSocket(this);
            mState = SocketState::Open;
        }
        const std::optional<IpAddress> address = IpAddress::parse(mRemoteHost);
        if (!address || mRemotePort < 1 || mRemotePort > 65535)
            return failed(SocketError::NoDatagramDestination);
        sockaddr_storage destination;
        address->toSocketAddress(destination);
        const QHostAddress to = address->isIpv4() ? QHostAddress(address->toIpv4().toHostOrder())
                                                  : QHostAddress(reinterpret_cast<const sockaddr*>(&destination));
        if (mUdp->writeDatagram(bytes, to, quint16(mRemotePort)) < 0)
            return Failure{qtFault(mUdp->error(), mUdp->errorString())};
        return {};
    }
    if (mState != SocketState::Connected)
        return failed(SocketError::WrongState);
    mTcp->write(bytes);
    return {};
}

QString EventSocket::GetData()
{
    return QString::fromLatin1(GetBytes());
}

QByteArray EventSocket::GetBytes()
{
    QByteArray bytes;
    if (mProtocol == SocketProtocol::Udp)
        bytes.swap(mUdpData);
    else
        bytes.swap(mTcpData);
    return bytes;
}

void EventSocket::Close()
{
    ++mGeneration;
    mAttemptPending = false;
    mState = SocketState::Closed;
    endAttempt();
    const QScopedValueRollback inCall(mInCall, true);
    if (mTcp && mTcp->state() != QAbstractSocket::UnconnectedState)
        mTcp->abort();
    // Closed now, so that the port is free for the next Listen, but
    // destroyed later: a handler may close the socket from inside one of
    // their signals.
    if (mServer) {
        mServer->disconnect(this);
        mServer->close();
        mServer->deleteLater();
        mServer = nullptr;
    }
    if (mUdp) {
        mUdp->disconnect(this);
        mUdp->close();
        mUdp->deleteLater();
        mUdp = nullptr;
    }
    mTcpData.clear();
    mUdpData.clear();
}
