#include "icmp/echoservice.h"

#include "platform/icmpstatus.h"
#include "core/procedure.h"
#include "platform/resolver.h"
#include "core/yieldtoeventloop.h"

#include <QPointer>

#include <cstdlib>
#include <map>

namespace {

struct StatusTexts
{
    const char* pingAndTrace;
    const char* onlineAndScanner;
};

const std::map<std::uint32_t, StatusTexts> statusTexts = {
    {0, {"Success", "Success"}},
    {11001, {"Buffer too Small", "Buffer too Small"}},
    {11002, {"Destination Unreahable", "Destination Unreahable"}},
    {11003, {"Destination Host Not Reachable", "Dest Host Not Reachable"}},
    {11004, {"Destination Protocol Not Reachable", "Dest Protocol Not Reachable"}},
    {11005, {"Destination Port Not Reachable", "Dest Port Not Reachable"}},
    {11006, {"No Resources Available", "No Resources Available"}},
    {11007, {"Bad Option", "Bad Option"}},
    {11008, {"Hardware Error", "Hardware Error"}},
    {11009, {"Packet too Big", "Packet too Big"}},
    {11010, {"Requested Timed Out", "Reqested Timed Out"}},
    {11011, {"Bad Request", "Bad Request"}},
    {11012, {"Bad Route", "Bad Route"}},
    {11014, {"TTL Exprd Reassemb", "TTL Exprd Reassemb"}},
    {11015, {"Parameter Problem", "Parameter Problem"}},
    {11016, {"Source Quench", "Source Quench"}},
    {11017, {"Option too Big", "Option too Big"}},
    {11018, {"Bad Destination", "Bad Destination"}},
    {11019, {"Address Deleted", "Address Deleted"}},
    {11020, {"Spec MTU Change", "Spec MTU Change"}},
    {11021, {"MTU Change", "MTU Change"}},
    {11022, {"Unload", "Unload"}},
    {11050, {"General Failure", "General Failure"}},
};

// Linux sockets need no start-up: it always succeeds and grants version 1.1
// (major in the low byte) with no limit on sockets worth reporting.
constexpr qint16 GrantedVersion = 0x0101;
constexpr qint16 MaxSockets = 32767;

// Only blanks: the host box holds nothing else worth keeping apart.
QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

} // namespace

EchoService::EchoService(Column column, const Platform& platform, ProcedureErrorReporter* reporter, Actions actions,
                         QObject* parent)
    : QObject(parent)
    , mColumn(column)
    , mPlatform(platform)
    , mReporter(reporter)
    , mActions(std::move(actions))
{
    if (column != Column::Ping)
        EchoData = QByteArray(32, ' ');
}

QString EchoService::statusText(std::uint32_t status, Column column)
{
    const auto it = statusTexts.find(status);
    if (it == statusTexts.end())
        return QString();
    const bool shortTexts = column == Column::Online || column == Column::Scanner;
    return QString::fromLatin1(shortTexts ? it->second.onlineAndScanner : it->second.pingAndTrace);
}

int EchoService::HiByte(qint16 word)
{
    return (word / 256) & 0xff;
}

int EchoService::LoByte(qint16 word)
{
    return word & 0xff;
}

bool EchoService::reportsErrors() const
{
    return mColumn != Column::Scanner;
}

void EchoService::show(const std::function<void(const QString&)>& target, const QString& text)
{
    if (target)
        target(text);
}

void EchoService::vbWSAStartup()
{
    Procedure proc(QStringLiteral("vbWSAStartup"), reportsErrors() ? Procedure::ReportErrors : Procedure::IgnoreErrors,
                   mReporter);
    proc.step([&] { StartupResult = 0; });
    proc.step([&] {
        const int major = LoByte(GrantedVersion);
        const int minor = HiByte(GrantedVersion);
        QString refusal;
        if (major < 1 || (major == 1 && minor < 1))
            refusal = QStringLiteral("WinSock Version %1.%2 is Not supported ").arg(major).arg(minor);
        else if (MaxSockets < 0)
            refusal = QStringLiteral("This application requires a minimum of 0 supported sockets.");
        if (refusal.isEmpty())
            return;
        LastMessage = refusal;
        show(mActions.showStartupMessage, LastMessage);
        FailureFlag = 1;
        std::_Exit(EXIT_FAILURE);
    });
}

void EchoService::vbWSACleanup()
{
    StartupResult = 0;
}

QCoro::Task<bool> EchoService::vbGetHostByName()
{
    QPointer self(this);
    Resolver& resolver = *mPlatform.resolver;
    Procedure proc(QStringLiteral("vbGetHostByName"),
                   reportsErrors() ? Procedure::ReportErrors : Procedure::IgnoreErrors, mReporter);
    QString host;
    bool resolved = false;
    proc.step([&] {
        host = mActions.hostText ? trimBlanks(mActions.hostText()) : QString();
        if (mActions.setHostText)
            mActions.setHostText(host);
    });
    proc.step([&] {
        if (host.size() > MaxHostLength)
            throw RuntimeError(RuntimeError::InvalidProcedureCall);
    });
    HostLookup lookup;
    co_await proc.step([&]() -> QCoro::Task<> { lookup = co_await resolver.lookupHost(host.section(QChar(0), 0, 0)); });
    if (!self)
        co_return false;
    proc.step([&] {
        if (!lookup.addresses.isEmpty())
            return;
        LastMessage = QStringLiteral("Winsock Error %1").arg(lookup.error);
        show(mActions.showLookupMessage, LastMessage);
        if (mColumn != Column::Trace)
            FailureFlag = 1;
    });
    proc.step([&] {
        if (lookup.addresses.isEmpty())
            return;
        EchoAddress = lookup.addresses.first();
        ResolvedIP = EchoAddress.toString();
        resolved = true;
    });
    // A look-up left through Abort resolved nothing either: without the flag
    // the run would ping the previous host (or 0.0.0.0, this machine).
    if (proc.aborted() && mColumn != Column::Trace)
        FailureFlag = 1;
    co_return resolved;
}

void EchoService::vbIcmpCreateFile()
{
    Procedure proc(QStringLiteral("vbIcmpCreateFile"),
                   reportsErrors() ? Procedure::ReportErrors : Procedure::IgnoreErrors, mReporter);
    proc.step([&] {
        mPlatform.echo->ensureAccess();
        EchoHandle = true;
    });
}

void EchoService::vbIcmpCloseHandle()
{
    EchoHandle = false;
}

QCoro::Task<> EchoService::vbIcmpSendEcho()
{
    QPointer self(this);
    IcmpEcho& echo = *mPlatform.echo;
    Procedure proc(QStringLiteral("vbIcmpSendEcho"),
                   reportsErrors() ? Procedure::ReportErrors : Procedure::IgnoreErrors, mReporter);
    const bool yieldsAfterSend = mColumn == Column::Online || mColumn == Column::Scanner;

    if (!co_await proc.step(1, []() -> QCoro::Task<> { co_await yieldToEventLoop(); }) || !self)
        co_return;

    std::optional<EchoReply> answer;
    const bool sent = co_await proc.step(2, [&]() -> QCoro::Task<> {
        if (EchoData.size() > MaxDataLength)
            throw RuntimeError(RuntimeError::Overflow);
        // A request without a handle gets no answer.
        if (!EchoHandle)
            co_return;
        answer = co_await echo.sendEcho(EchoAddress, EchoData, Ttl, Timeout);
    });
    if (!sent || !self)
        co_return;
    if (answer) {
        Reply = *answer;
    } else {
        Reply = EchoReply{};
        Reply.status = IcmpStatus::RequestTimedOut;
    }

    if (yieldsAfterSend) {
        if (!co_await proc.step(3, []() -> QCoro::Task<> { co_await yieldToEventLoop(); }) || !self)
            co_return;
    }

    if (!answer) {
        proc.step(4, [&] {
            if (mActions.noReply)
                mActions.noReply();
        });
        co_return;
    }

    // Every reply is counted and translated, also one that follows an error
    // status.
    const qint32 replyLimit = mColumn == Column::Trace ? std::numeric_limits<qint32>::max() : 32767;
    if (!proc.step(6, [&] {
            if (ReplyCount >= replyLimit)
                throw RuntimeError(RuntimeError::Overflow);
            ++ReplyCount;
        }))
        co_return;
    if (!proc.step(7, [&] { ReplyAddress = Reply.address.toString(); }))
        co_return;
    co_await proc.step(8, [&]() -> QCoro::Task<> { co_await GetRCode(); });
}

QCoro::Task<> EchoService::GetRCode()
{
    QPointer self(this);
    Procedure proc(QStringLiteral("GetRCode"), reportsErrors() ? Procedure::ReportErrors : Procedure::IgnoreErrors,
                   mReporter);
    const int yields = mColumn == Column::Online || mColumn == Column::Scanner ? 2 : 1;

    if (!proc.step([&] { StatusText = statusText(Reply.status, mColumn); }))
        co_return;
    for (int i = 0; i < yields; ++i) {
        if (!co_await proc.step(2, []() -> QCoro::Task<> { co_await yieldToEventLoop(); }) || !self)
            co_return;
    }
    proc.step(3, [&] {
        const std::function<void()>& action = StatusText == QLatin1String("Success") ? mActions.success
                                              : StatusText.isEmpty()                 ? mActions.emptyStatus
                                                                                     : mActions.otherStatus;
        if (action)
            action();
    });
}
