#include "icmp/pingrun.h"

#include "core/numberformat.h"
#include "icmp/echoservice.h"
#include "platform/resolver/resolver.h"

#include <algorithm>

PingRun::PingRun(QObject* owner, EchoService& echo, Resolver& resolver, const PingRequest& request)
    : Run(owner)
    , mEcho(echo)
    , mResolver(resolver)
    , mRequest(request)
{
}

qint32 PingRun::averageTime() const
{
    return mReceived == 0 ? 0 : qint32(roundHalfEven(double(mTotalTime) / mReceived));
}

QCoro::Task<> PingRun::exec()
{
    co_await ping();
    if (alive())
        Q_EMIT ended();
}

QCoro::Task<> PingRun::ping()
{
    // A name that does not resolve sends nothing, and leaves the output of
    // the previous run in place.
    const AddressLookup found = co_await mResolver.lookupAddresses(mRequest.host);
    if (!alive())
        co_return;
    if (!found) {
        Q_EMIT hostUnresolved();
        co_return;
    }

    EchoRun& echo = mEcho.startRun();
    Q_EMIT started();
    // A negative size keeps the empty data of a fresh run. Longer data than
    // the limit only ever fails with Overflow when it is sent, so no more of
    // it is built than that takes.
    const double size = roundHalfEven(mRequest.dataSize);
    if (size >= 0)
        echo.EchoData = QByteArray(qsizetype(std::min(size, double(EchoService::MaxDataLength + 1))), ' ');
    mEcho.vbWSAStartup();
    const QString host = EchoService::hostOf(mRequest.host);
    Q_EMIT lookingUp(host);
    const Result<IpAddress, QString> address = co_await mEcho.vbGetHostByName(host);
    if (!alive())
        co_return;
    if (!address && !address.error().isEmpty())
        Q_EMIT lookUpFailed(address.error());
    mEcho.vbIcmpCreateFile();
    echo.Ttl = 255;

    for (double pass = 1; pass <= mRequest.count; ++pass) {
        // Set by a look-up that found nothing: the run ends with its average.
        if (echo.FailureFlag == 1) {
            echo.FailureFlag = 0;
            break;
        }
        if (stopRequested()) {
            mEcho.vbIcmpCloseHandle();
            mEcho.vbWSACleanup();
            co_return;
        }
        if (!co_await sendEcho())
            co_return;
    }

    mEcho.vbIcmpCloseHandle();
    mEcho.vbWSACleanup();
    Q_EMIT averaged(averageTime());
}

QCoro::Task<bool> PingRun::sendEcho()
{
    const EchoAnswer answer = co_await mEcho.vbIcmpSendEcho();
    // None also when the owner went during the request.
    if (!alive())
        co_return false;
    const EchoRun& echo = mEcho.run();
    switch (answer) {
    case EchoAnswer::NoReply:
        Q_EMIT timedOut();
        break;
    case EchoAnswer::Success:
        mTotalTime += qint32(echo.Reply.roundTripTime);
        ++mReceived;
        Q_EMIT replied(echo.ReplyAddress, echo.Reply);
        break;
    case EchoAnswer::OtherStatus:
        Q_EMIT statusReported(echo.StatusText);
        break;
    case EchoAnswer::EmptyStatus:
    case EchoAnswer::None:
        break;
    }
    co_return true;
}
