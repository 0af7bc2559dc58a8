#pragma once

#include "platform/resolver/resolver.h"

#include <QString>
#include <utility>

// What went wrong with an EventSocket.
enum class SocketError {
    // Listen: the local port is no port number.
    LocalPortOutOfRange,
    // Connect: the remote port is no port number.
    RemotePortOutOfRange,
    // SendData over UDP: the remote host is no dotted address, or the
    // remote port is no port number from 1 on.
    NoDatagramDestination,
    // The local address cannot be used, as the system says.
    AddressNotAvailable,
    // The local port is taken.
    AddressInUse,
    NetworkUnreachable,
    HostUnreachable,
    // The peer reset the connection.
    ConnectionReset,
    // The connection delivered more than the socket's receive limit and was
    // cut there.
    ReceiveLimitReached,
    // No answer to the connect within its time limit, or the system's own
    // time-out.
    TimedOut,
    // Nothing listens on the remote port, or the socket met itself.
    Refused,
    // The remote host is no address and the look-up found none (see
    // SocketFault::lookup).
    HostNotFound,
    // The operation needs another state (Connect or Listen on a socket that
    // is not closed, SendData over TCP without a connection).
    WrongState,
    // Anything else the system reports.
    SocketFailure,
};

// A failed socket operation or connection: what went wrong and, where the
// system has them, its own words for it.
struct SocketFault
{
    SocketFault() = default;
    explicit SocketFault(SocketError error, QString detail = {})
        : error(error)
        , detail(std::move(detail))
    {
    }
    // A look-up that found no address for the remote host.
    static SocketFault notFound(LookupError lookup)
    {
        SocketFault fault(SocketError::HostNotFound);
        fault.lookup = lookup;
        return fault;
    }

    SocketError error = SocketError::SocketFailure;
    // Qt's or the kernel's description of the failure; empty for a fault the
    // socket finds itself (a port out of range, the wrong state, the receive
    // limit, a failed look-up).
    QString detail;
    // Why the look-up found no address, for HostNotFound.
    LookupError lookup = LookupError::HostNotFound;
};
