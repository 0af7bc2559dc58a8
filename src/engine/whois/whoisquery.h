#pragma once

#include "core/run.h"
#include "core/result.h"
#include "engine/tcp/socketfault.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>

class EventSocket;

// What a whois query asks, and of whom.
struct WhoisRequest
{
    // A whois server is far away on a slow link more often than a port a
    // scan tries: it gets longer to answer the connect, in ms.
    static constexpr int defaultConnectTimeLimit = 10 * 1000;
    // Real answers are a few hundred kilobytes at most; a server that sends
    // more is broken or hostile, and is cut off there, in bytes.
    static constexpr qint64 defaultAnswerLimit = 4 * 1024 * 1024;

    QString server;
    quint16 port = 43;
    QString domain;
    int connectTimeLimit = defaultConnectTimeLimit;
    qint64 answerLimit = defaultAnswerLimit;
};

// One whois query over an EventSocket: it connects to the server, sends the
// domain as one request line, and reports the answer as it comes. It ends in
// exactly one of answerEnded (the server closed the connection), answerCut
// (the answer reached the limit; the connection is reset there) and failed
// (a fault of the connection), unless it is stopped first.
//
// The socket is the caller's, so that its events stay visible to it; the
// query takes it over at start(), closing whatever it did before, and
// closes it again when the query is stopped or destroyed. It ends silently
// when the socket or the owner is destroyed.
class WhoisQuery : public Run
{
    Q_OBJECT

public:
    WhoisQuery(QObject* owner, EventSocket& socket, WhoisRequest request);
    ~WhoisQuery() override;

    // The domain as one request line: a control character inside it would
    // end the line early or smuggle a second request.
    static QString requestLine(const QString& domain);

    const WhoisRequest& request() const { return mRequest; }

    // Connects to the server; the request goes out once the connection is
    // up. What fails later is reported by failed().
    [[nodiscard]] Result<void, SocketFault> start();
    // Returns once the query has ended, was stopped, or lost its socket or
    // owner (a query never started waits for stop()).
    QCoro::Task<> exec();
    // Drops the connection of a query under way; nothing is reported after
    // it.
    void stop();

Q_SIGNALS:
    void answerArrived(const QByteArray& bytes);
    void answerEnded();
    void answerCut();
    void failed(const SocketFault& fault);
    // The query is over, however it ended; exec() returns from the event
    // loop after it.
    void finished();

private:
    void onConnected();
    void onDataArrival();
    void onClosed();
    void onError(const SocketFault& fault);
    // No more events of the socket; an awaiting exec() returns from the
    // event loop.
    void finish();

    QPointer<EventSocket> mSocket;
    WhoisRequest mRequest;
    bool mStarted = false;
    bool mFinished = false;
};
