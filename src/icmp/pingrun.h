#pragma once

#include "core/run.h"

#include <QCoroTask>
#include <QString>

class EchoService;
class Resolver;
struct EchoReply;

// What a ping run sends: to the host as typed, `count` echo requests of
// `dataSize` bytes each. Both numbers are as the boxes read them: a count
// of 2.5 sends two requests, a negative size sends empty ones.
struct PingRequest
{
    QString host;
    double count = 4;
    double dataSize = 32;
};

// One run of the ping tool: looks the host up, sends its echo requests one
// after another, reports each answer, and at the end the mean reply time of
// the replies that came.
//
// It sits beside the window rather than in engine/echo because its steps are
// the window's echo procedures (EchoService: vbGetHostByName,
// vbIcmpCreateFile, vbIcmpSendEcho...), whose failures the Abort/Retry/Ignore
// dialog names with their lines.
//
// A stop request ends the run at the top of its next pass, without the
// average; the request that is out still reports its answer first. Once the
// owner is gone the run reports nothing more.
class PingRun : public Run
{
    Q_OBJECT

public:
    PingRun(QObject* owner, EchoService& echo, Resolver& resolver, const PingRequest& request);

    QCoro::Task<> exec();

    // The replies with the status "Success" so far, and their total time in
    // ms: the average is theirs.
    qint32 received() const { return mReceived; }
    qint32 totalTime() const { return mTotalTime; }
    // The mean time of those replies, rounded half to even; 0 without any.
    qint32 averageTime() const;

Q_SIGNALS:
    // The host did not resolve; the run ends without a request.
    void hostUnresolved();
    // The host resolved: the requests start.
    void started();
    // The host as the requests look it up: the typed text without the blanks
    // around it.
    void lookingUp(const QString& host);
    // That look-up failed, with the message to show.
    void lookUpFailed(const QString& message);
    void replied(const QString& from, const EchoReply& reply);
    void timedOut();
    // Any other status of an answer, as its text.
    void statusReported(const QString& text);
    // After the last request, or after a look-up that ended the passes.
    void averaged(qint32 milliseconds);
    // The run is over, stopped or not.
    void ended();

private:
    // The passes, up to the average; returns early once stopped or orphaned.
    QCoro::Task<> ping();
    // One request and its answer reported; false once the owner is gone.
    QCoro::Task<bool> sendEcho();

    EchoService& mEcho;
    Resolver& mResolver;
    const PingRequest mRequest;
    qint32 mReceived = 0;
    qint32 mTotalTime = 0;
};
