#pragma once

#include "platform/icmpecho.h"
#include "platform/platform.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>

class ProcedureErrorReporter;


// One window's copy of the echo and name-lookup procedures: start and release
// the sockets layer, resolve the host, open and close the echo handle, send
// one request and translate its reply. The four windows that ping own one
// each; they differ only in the choices of their Column and in the Actions
// they give for messages and replies.
//
// A run is: vbWSAStartup, vbGetHostByName, vbIcmpCreateFile, set Ttl,
// vbIcmpSendEcho per request, vbIcmpCloseHandle, vbWSACleanup.
//
// The service is a child of its window: a window closed while a request is
// out ends the run when the request returns.
class EchoService : public QObject
{
    Q_OBJECT

public:
    enum class Column { Ping, Online, Scanner, Trace };

    // What the window does. Unset actions do nothing.
    struct Actions
    {
        std::function<QString()> hostText;
        // The ping and trace windows show the trimmed host text.
        std::function<void(const QString&)> setHostText;
        // Start-up and version messages.
        std::function<void(const QString&)> showStartupMessage;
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

    EchoService(Column column, const Platform& platform, ProcedureErrorReporter* reporter, Actions actions,
                QObject* parent);

    void vbWSAStartup();
    void vbWSACleanup();
    // True when the host was resolved.
    QCoro::Task<bool> vbGetHostByName();
    void vbIcmpCreateFile();
    void vbIcmpCloseHandle();
    QCoro::Task<> vbIcmpSendEcho();
    QCoro::Task<> GetRCode();

    // The text of an echo status as a column shows it; empty for a code
    // without one (11013, TTL expired in transit, among them).
    static QString statusText(std::uint32_t status, Column column);
    static int HiByte(qint16 word);
    static int LoByte(qint16 word);

    // The window's state, as its procedures name it.
    qint32 StartupResult = 0;
    qint16 FailureFlag = 0;
    qint16 StatusFlag = 0;
    QString LastMessage;
    QString ResolvedIP;
    Ipv4Address EchoAddress;
    bool EchoHandle = false;
    QByteArray EchoData;
    qint32 ReplyCount = 0; // 16-bit in every window but the trace's
    QString ReplyAddress;
    QString StatusText;
    std::uint8_t Ttl = 255;
    // The answer to the last request; status 11010 when none came in time.
    EchoReply Reply;

private:
    bool reportsErrors() const;
    void show(const std::function<void(const QString&)>& target, const QString& text);

    Column mColumn;
    const Platform mPlatform;
    ProcedureErrorReporter* mReporter;
    Actions mActions;
};
