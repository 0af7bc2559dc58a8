#pragma once

#include "core/result.h"
#include "core/run.h"
#include "engine/tcp/socketfault.h"
#include "engine/timeproto/timeanswer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

class EventSocket;
class QTimer;
class Resolver;
class TcpConnector;

struct TimeSyncRequest
{
    QString server;
    quint16 port = 37;
    // From the start to the server's close.
    std::chrono::milliseconds timeLimit = std::chrono::seconds(10);
};

enum class TimeSyncError {
    // The connection failed (see TimeSyncFault::socket).
    Unreachable,
    // The server did not close within the time limit.
    NoAnswerInTime,
    // What the server sent names no time to set (see TimeSyncFault::answer).
    BadAnswer,
    // stop() ended the exchange.
    Stopped,
    // The owner went; nothing of it may be touched.
    OwnerGone,
};

struct TimeSyncFault
{
    TimeSyncError error = TimeSyncError::Unreachable;
    SocketFault socket;
    TimeAnswerError answer = TimeAnswerError::NotFourBytes;
};

// One exchange of the Time Protocol: connects to the server, keeps what it
// sends (four bytes make an answer; a fifth already makes it invalid, so a
// server that keeps sending cannot grow what is kept) and, once the server
// closes, returns the time it named with half the exchange's duration added
// (readTimeAnswer). The duration is measured on a monotonic clock from the
// connection's start, so that a clock step or midnight meanwhile adds only
// half its true length.
//
// Whatever ends the exchange (the answer, a failure, the time limit, stop(),
// the owner's destruction) hangs up at once.
class TimeSyncRun : public Run
{
    Q_OBJECT

public:
    TimeSyncRun(QObject* owner, TcpConnector& connector, Resolver& resolver, const TimeSyncRequest& request);

    QCoro::Task<Result<QDateTime, TimeSyncFault>> exec();
    void stop();

Q_SIGNALS:
    // The exchange is over; exec() returns its result.
    void settled();

private:
    void takeBytes();
    void readAnswer();
    void fail(TimeSyncFault fault);
    void settle(Result<QDateTime, TimeSyncFault> result);

    const TimeSyncRequest mRequest;
    EventSocket* mSocket;
    QTimer* mTimeLimit;
    QElapsedTimer mConnectTime;
    QByteArray mReceived;
    std::optional<Result<QDateTime, TimeSyncFault>> mResult;
};
