#pragma once

#include "core/result.h"
#include "engine/dns/dnserror.h"
#include "engine/dns/mxcodec.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <chrono>

class QObject;

constexpr std::chrono::milliseconds mxTimeLimit{5000};

// One MX query: the domain asked of the server, within the time limit.
struct MxRequest
{
    QHostAddress server;
    QString domain;
    std::chrono::milliseconds timeLimit = mxTimeLimit;
    quint16 port = 53;
};

// Sends the query for the domain's MX records with a fresh identifier and
// awaits the answer: its MX records in answer order, or what went wrong.
//
// The datagram goes to the server from a UDP socket connected to it, so
// the kernel drops datagrams of other senders, and only a datagram that
// answers this query (see isAnswerTo) is taken; anything else is dropped
// while the time limit runs. A server that refuses the datagram (ICMP port
// unreachable) is ServerUnreachable. The owner (may be null) is the object
// waiting for the answer: when it is destroyed the wait ends at once with
// OwnerGone.
//
// Pass a named request: g++ 12 copies a braced temporary argument into a
// coroutine's frame without its copy constructor.
QCoro::Task<Result<QList<MxRecord>, DnsError>> queryMx(MxRequest request, QObject* owner = nullptr);

// A fresh identifier for each query, from the system's random source, so
// that an off-path sender cannot guess it.
quint16 newMxQueryIdentifier();
