#pragma once

#include "core/procedure.h"
#include "icmp/echostatustext.h"
#include "platform/icmp/icmpecho.h"
#include "platform/platform.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>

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
    // Passes of the event loop after the request's answer, and inside
    // GetRCode.
    int yieldsAfterSend = 0;
    int yieldsInGetRCode = 1;
    // A probe that got no answer is a hop of its own: counted and translated
    // (status 11010) instead of handed to the window's no-reply action.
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
    Ipv4Address EchoAddress;
    bool EchoHandle = false;
    QByteArray EchoData;
    std::uint8_t Ttl = 255;
    qint32 ReplyCount = 0;
    QString ReplyAddress;
    QString StatusText;
    // The answer to the last request; TimedOut when none came in time.
    EchoReply Reply;
};

// One window's copy of the echo and name-lookup procedures: resolve the
// host, open and close the echo handle, send one request and translate its
// reply. Every window that pings owns one, built from its profile and the
// Actions that say where its texts go.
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
    // What the window does. Unset actions do nothing.
    struct Actions
    {
        std::function<QString()> hostText;
        // The ping and trace windows show the trimmed host text.
        std::function<void(const QString&)> setHostText;
        std::function<void(const QString&)> showLookupMessage;
        std::function<void()> noReply;
        // After GetRCode, by StatusText: "Success", another text, empty.
        std::function<void()> success;
        std::function<void()> otherStatus;
        std::function<void()> emptyStatus;
    };

    // The echo time-out of every request.
    static constexpr std::chrono::milliseconds Timeout{2700};
    // The host text the look-up accepts (a fixed 64-character buffer).
    static constexpr int MaxHostLength = 64;
    // The request length is a signed 16-bit number.
    static constexpr int MaxDataLength = 32767;

    EchoService(const EchoProfile& profile, const Platform& platform, ProcedureErrorReporter* reporter,
                Actions actions, QObject* parent);

    // A fresh run state, for the run that starts now.
    EchoRun& startRun();
    EchoRun& run() { return mRun; }
    const EchoRun& run() const { return mRun; }

    void vbWSAStartup();
    void vbWSACleanup();
    // True when the host was resolved.
    QCoro::Task<bool> vbGetHostByName();
    void vbIcmpCreateFile();
    void vbIcmpCloseHandle();
    QCoro::Task<> vbIcmpSendEcho();
    QCoro::Task<> GetRCode();

    static int HiByte(qint16 word);
    static int LoByte(qint16 word);

private:
    Procedure procedure(const char* name) const;

    const EchoProfile mProfile;
    const Platform mPlatform;
    ProcedureErrorReporter* mReporter;
    Actions mActions;
    EchoRun mRun;
};
