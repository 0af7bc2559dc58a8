#pragma once

#include "core/run.h"
#include "platform/icmp/icmpecho.h"

#include <QCoroTask>
#include <QString>

class EchoService;

// One row of a trace: the probe's number, who answered it (the router whose
// time to live ran out, the target, or the status shown in place of an
// address) and the round trip in ms.
struct TraceHop
{
    qint32 number = 0;
    QString address;
    quint32 roundTripTime = 0;
    // The answer itself (TimedOut for a silent probe), for a continuous
    // trace's statistics.
    EchoReply reply;
};

// How a trace run ended.
enum class TraceEnd {
    // Through to its end: the target answered, a hop answered with an error
    // status, or the last time to live was tried.
    Finished,
    // The host did not resolve, or echo requests may not be sent: nothing
    // was traced.
    NotStarted,
    // The host was emptied while the trace ran.
    HostEmptied,
    // The owner went; nothing of it may be touched.
    OwnerGone,
};

// One trace route: looks the host up, then sends one echo request per pass
// with a time to live one above the last, whether or not that one was
// answered, so that hop n is the router n hops away. A probe that gets no
// answer is a hop of its own.
//
// It sits beside the window, as PingRun does, because its steps are the
// window's echo procedures (EchoService), whose failures the
// Abort/Retry/Ignore dialog names.
//
// The run follows the host it traces (setHost, fed by the host box): once
// that is empty, a probe's answer makes no row and the run leaves at its
// next pass. A stop request (the Stop of a continuous trace) ends it before
// its next probe, as finished.
class TraceRun : public Run
{
    Q_OBJECT

public:
    // The last time to live a trace tries.
    static constexpr int MaxTtl = 255;

    TraceRun(QObject* owner, EchoService& echo, const QString& host);

    QCoro::Task<TraceEnd> exec();

    void setHost(const QString& host) { mHost = host; }

Q_SIGNALS:
    // The host as the look-up reads it: without the blanks around it.
    void lookingUp(const QString& host);
    // The look-up failed, with the message to show.
    void lookUpFailed(const QString& message);
    void resolved(const QString& address);
    // The probes start, towards that address.
    void tracing(const QString& address);
    void hopFound(const TraceHop& hop);
    // The last hop was the target itself.
    void targetReached();
    // The host was found empty when a probe was due or had been answered.
    void hostMissing();

private:
    QCoro::Task<TraceEnd> trace();
    // One probe at the run's TTL, and its hop; false once the owner is gone.
    QCoro::Task<bool> probe();
    void recordHop();

    EchoService& mEcho;
    QString mHost;
    // A hop answered with an error status: the trace ends before the next
    // probe.
    bool mStatusEnds = false;
};
