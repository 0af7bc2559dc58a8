/*
 * start() files each attempt under a new id and sets a single-shot timer that brings the id to
 * answer(). cancel() only removes the entry; the timer still fires and finds nothing to answer.
 */
#include "support/faketcpconnector.h"

#include <QTimer>
#include <cerrno>
#include <sys/socket.h>

TcpConnector::Id FakeTcpConnector::start(IpAddress address, quint16 port, Callback callback, int timeLimit)
{
    const Id id = ++mLastId;
    // Fixed here, so changing answers later affects only later attempts.
    const Answer scripted = answers.value(port, defaultAnswer);
    attempts.append({address, port, timeLimit});
    mPending.insert(id, {port, address.family(), scripted, std::move(callback)});
    // With this object as the timer's context, no callback runs once the connector is destroyed.
    QTimer::singleShot(scripted == Answer::TimedOut ? timeLimit : 0, this, [this, id] { answer(id); });
    return id;
}

void FakeTcpConnector::cancel(Id id)
{
    const auto pending = mPending.find(id);
    if (pending == mPending.end())
        return;
    cancelled.append(pending->port);
    mPending.erase(pending);
}

void FakeTcpConnector::answer(Id id)
{
    const auto found = mPending.find(id);
    if (found == mPending.end())
        return;
    // The entry leaves the map before the callback runs, so the callback may itself start or
    // cancel attempts.
    const Pending pending = std::move(*found);
    mPending.erase(found);
    switch (pending.answer) {
    case Answer::Connected: {
        const int family = pending.family == IpAddress::Family::Ipv4 ? AF_INET : AF_INET6;
        const int socket = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket < 0)
            pending.callback(-1, errno);
        else
            pending.callback(socket, 0);
        return;
    }
    case Answer::Refused:
        pending.callback(-1, ECONNREFUSED);
        return;
    case Answer::TimedOut:
        pending.callback(-1, ETIMEDOUT);
        return;
    case Answer::HostUnreachable:
        pending.callback(-1, EHOSTUNREACH);
        return;
    case Answer::NetworkUnreachable:
        pending.callback(-1, ENETUNREACH);
        return;
    }
}
