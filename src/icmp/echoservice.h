#pragma once

#include "core/procedure.h"
#include "core/result.h"
#include "engine/echo/echorequest.h"
#include "icmp/echostatustext.h"
#include "platform/icmp/icmpecho.h"
#include "platform/platform.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

// What differs between the windows that send echo requests: one value per
// window, read by the one set of procedures.
struct EchoProfile
{
    // Every failure reported through the Abort/Retry/Ignore dialog, or each
    // failing step skipped (the address scanner's).
    Procedure::Policy errors = Procedure::ReportErrors;
    // A name that does not resolve sets FailureFlag, which ends the run at
    // its next pass (not in the trace, whose loop never reads it).
    bool lookupFailureSetsFailureFlag = true;
    // "Destination Host Not Reachable" or "Dest Host Not Reachable"...
    EchoStatusTexts texts = EchoStatusTexts::Long;
    // ReplyCount is a signed 16-bit count but in the trace, which counts up
    // to 255 probes in 32 bits.
    qint32 replyLimit = 32767;
    // A probe that got no answer is a hop of its own: counted and translated
    // (TimedOut) instead of answered with EchoAnswer::NoReply.
    bool silentProbeIsARow = false;
    // The request data a run starts with; the ping window sets its own.
    int dataSize = 32;

    static EchoProfile ping();
    static EchoProfile online();
    static EchoProfile scanner();
    static EchoProfile trace();
};

// The state of one run, as the procedures name it. A window starts a fresh
// one for each run; nothing of an earlier run is left in it.
struct EchoRun
{
    // Set by a failed look-up; the ping and online loops read it, clear it
    // and stop.
    qint16 FailureFlag = 0;
    // Set by the trace when a hop answers with an error status.
    qint16 StatusFlag = 0;
    QString LastMessage;
    QString ResolvedIP;
    IpAddress EchoAddress;
    bool EchoHandle = false;
    QByteArray EchoData;
    std::uint8_t Ttl = 255;
    qint32 ReplyCount = 0;
    QString ReplyAddress;
    QString StatusText;
    // The answer to the last request; TimedOut when none came in time.
    EchoReply Reply;
};

// What the window shows after one request, as GetRCode sorts the answer by
// its StatusText.
enum class EchoAnswer {
    // Nothing: the procedure was left through Abort, or the window is gone.
    None,
    // No answer came in time (a window whose silent probes are no rows).
    NoReply,
    Success,
    OtherStatus,
    // A status without a text: TTL expired in transit.
    EmptyStatus,
};

// One window's copy of the echo and name-lookup procedures: resolve the
// host, open and close the echo handle, send one request and translate its
// reply. Each procedure's steps keep the line numbers the Abort/Retry/Ignore
// dialog names; the work of each is one call of the echo engine.
//
// A run is: startRun, vbWSAStartup, vbGetHostByName, vbIcmpCreateFile, set
// Ttl, vbIcmpSendEcho per request, vbIcmpCloseHandle, vbWSACleanup.
//
// The service is a child of its window and owns the wait of the request
// that is out: destroying the window ends that wait at once, with no reply.
class EchoService : public QObject
{
    Q_OBJECT

public:
    // The echo time-out of every request.
    static constexpr std::chrono::milliseconds Timeout = echoTimeout;
    // The host text the look-up accepts (a fixed 64-character buffer).
    static constexpr int MaxHostLength = 64;
    // The request length is a signed 16-bit number.
    static constexpr int MaxDataLength = 32767;

    EchoService(const EchoProfile& profile, const Platform& platform, ProcedureErrorReporter* reporter,
                QObject* parent);

    // A fresh run state, for the run that starts now.
    EchoRun& startRun();
    EchoRun& run() { return mRun; }
    const EchoRun& run() const { return mRun; }

    // The host a look-up reads from a host box: its text without the blanks
    // around it. The ping and trace windows show it so before they resolve.
    static QString hostOf(const QString& boxText);

    void vbWSAStartup();
    void vbWSACleanup();
    // The address of the host, or the message the window shows for a failed
    // look-up ("Winsock Error 11001"); the message is empty when the
    // look-up was left through Abort or the window is gone.
    QCoro::Task<Result<IpAddress, QString>> vbGetHostByName(QString host);
    void vbIcmpCreateFile();
    void vbIcmpCloseHandle();
    QCoro::Task<EchoAnswer> vbIcmpSendEcho();
    QCoro::Task<EchoAnswer> GetRCode();

    static int HiByte(qint16 word);
    static int LoByte(qint16 word);

private:
    Procedure procedure(const char* name) const;

    const EchoProfile mProfile;
    const Platform mPlatform;
    ProcedureErrorReporter* mReporter;
    EchoRun mRun;
};
