#include "icmp/tracerun.h"

#include "icmp/echoservice.h"

TraceRun::TraceRun(QObject* owner, EchoService& echo, const QString& host)
    : Run(owner)
    , mEcho(echo)
    , mHost(host)
{
}

QCoro::Task<TraceEnd> TraceRun::exec()
{
    const TraceEnd end = co_await trace();
    if (end == TraceEnd::Finished) {
        mEcho.vbIcmpCloseHandle();
        mEcho.vbWSAStartup();
        mEcho.vbWSACleanup();
        // The last row is painted before the run reports its end.
        for (int pass = 0; pass < 2; ++pass) {
            if (!co_await yield())
                co_return TraceEnd::OwnerGone;
        }
    }
    co_return end;
}

QCoro::Task<TraceEnd> TraceRun::trace()
{
    EchoRun& echo = mEcho.startRun();
    mEcho.vbWSAStartup();
    mEcho.vbWSACleanup();

    const QString host = EchoService::hostOf(mHost);
    Q_EMIT lookingUp(host);
    const Result<IpAddress, QString> address = co_await mEcho.vbGetHostByName(host);
    if (!alive())
        co_return TraceEnd::OwnerGone;
    // Without an address there is nothing to trace: not the last target,
    // and not 0.0.0.0, which is this machine.
    if (!address) {
        if (!address.error().isEmpty())
            Q_EMIT lookUpFailed(address.error());
        co_return TraceEnd::NotStarted;
    }

    Q_EMIT resolved(echo.ResolvedIP);

    mEcho.vbIcmpCreateFile();
    // No right to send echo requests (already reported): every probe would
    // come back as a time-out.
    if (!echo.EchoHandle)
        co_return TraceEnd::NotStarted;
    Q_EMIT tracing(echo.ResolvedIP);

    for (int ttl = 1; ttl <= MaxTtl; ++ttl) {
        if (mHost.isEmpty()) {
            Q_EMIT hostMissing();
            mEcho.vbIcmpCloseHandle();
            co_return TraceEnd::HostEmptied;
        }
        if (mStatusEnds || stopRequested())
            break;
        echo.Ttl = std::uint8_t(ttl);
        // Named results: g++ 12 miscompiles co_await inside a condition
        // with further operands.
        const bool yielded = co_await yield();
        if (!yielded)
            co_return TraceEnd::OwnerGone;
        const bool probed = co_await probe();
        if (!probed)
            co_return TraceEnd::OwnerGone;
        const bool shown = co_await yield();
        if (!shown)
            co_return TraceEnd::OwnerGone;
        if (echo.ReplyAddress == echo.ResolvedIP) {
            Q_EMIT targetReached();
            break;
        }
    }
    co_return TraceEnd::Finished;
}

QCoro::Task<bool> TraceRun::probe()
{
    // Every answer is a hop, a silent probe's too; None also when the owner
    // went during the probe.
    const EchoAnswer answer = co_await mEcho.vbIcmpSendEcho();
    if (!alive())
        co_return false;
    if (answer != EchoAnswer::None)
        recordHop();
    co_return true;
}

void TraceRun::recordHop()
{
    if (mHost.isEmpty()) {
        Q_EMIT hostMissing();
        return;
    }
    const EchoRun& echo = mEcho.run();
    TraceHop hop{echo.ReplyCount, echo.StatusText, echo.Reply.roundTripTime, echo.Reply};
    switch (echo.Reply.status) {
    case EchoStatus::TtlExpiredTransit:
        // Time to live ran out at a router: the hop is that router.
        hop.address = echo.ReplyAddress;
        break;
    case EchoStatus::Success:
        mEcho.vbWSACleanup();
        hop.address = echo.ResolvedIP;
        break;
    case EchoStatus::TimedOut:
        mEcho.vbWSACleanup();
        break;
    default:
        mStatusEnds = true;
        break;
    }
    Q_EMIT hopFound(hop);
}
