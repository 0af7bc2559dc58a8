#include "engine/timeproto/timesyncrun.h"

#include "engine/tcp/eventsocket.h"

#include <QCoroSignal>
#include <QTimer>

namespace {

// Four bytes make an answer; one more is enough to know it is not one.
constexpr qsizetype keptBytes = 5;

TimeSyncFault faultOf(TimeSyncError error, SocketFault socket = {},
                      TimeAnswerError answer = TimeAnswerError::NotFourBytes)
{
    TimeSyncFault fault;
    fault.error = error;
    fault.socket = std::move(socket);
    fault.answer = answer;
    return fault;
}

} // namespace

TimeSyncRun::TimeSyncRun(QObject* owner, TcpConnector& connector, Resolver& resolver, const TimeSyncRequest& request)
    : Run(owner)
    , mRequest(request)
    , mSocket(new EventSocket(connector, resolver, 0, this))
    , mTimeLimit(new QTimer(this))
{
    // A user sees this limit run out: a coarse timer may end it 5% early.
    mTimeLimit->setTimerType(Qt::PreciseTimer);
    mTimeLimit->setSingleShot(true);
    mTimeLimit->setInterval(request.timeLimit);

    connect(mSocket, &EventSocket::Connected, this, [this] { mConnectTime.start(); });
    connect(mSocket, &EventSocket::DataArrival, this, &TimeSyncRun::takeBytes);
    connect(mSocket, &EventSocket::Closed, this, &TimeSyncRun::readAnswer);
    connect(mSocket, &EventSocket::Error, this,
            [this](int, const SocketFault& socket) { fail(faultOf(TimeSyncError::Unreachable, socket)); });
    connect(mTimeLimit, &QTimer::timeout, this, [this] { fail(faultOf(TimeSyncError::NoAnswerInTime)); });
    if (owner)
        connect(owner, &QObject::destroyed, this, [this] { fail(faultOf(TimeSyncError::OwnerGone)); });
}

QCoro::Task<Result<QDateTime, TimeSyncFault>> TimeSyncRun::exec()
{
    mTimeLimit->start();
    const Result<void, SocketFault> connecting = mSocket->Connect(mRequest.server, mRequest.port);
    if (!connecting)
        fail(faultOf(TimeSyncError::Unreachable, connecting.error()));
    if (!mResult)
        co_await qCoro(this, &TimeSyncRun::settled);
    co_return *mResult;
}

void TimeSyncRun::stop()
{
    requestStop();
    fail(faultOf(TimeSyncError::Stopped));
}

void TimeSyncRun::takeBytes()
{
    const QByteArray bytes = mSocket->GetBytes();
    mReceived += bytes.left(qMax<qsizetype>(0, keptBytes - mReceived.size()));
}

void TimeSyncRun::readAnswer()
{
    const std::chrono::nanoseconds elapsed(mConnectTime.nsecsElapsed());
    const Result<QDateTime, TimeAnswerError> time = readTimeAnswer(mReceived, elapsed);
    if (!time) {
        fail(faultOf(TimeSyncError::BadAnswer, {}, time.error()));
        return;
    }
    settle(*time);
}

void TimeSyncRun::fail(TimeSyncFault fault)
{
    settle(Failure{std::move(fault)});
}

void TimeSyncRun::settle(Result<QDateTime, TimeSyncFault> result)
{
    if (mResult)
        return;
    mTimeLimit->stop();
    mSocket->Close();
    mResult = std::move(result);
    Q_EMIT settled();
}
