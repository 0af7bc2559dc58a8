#include "icmp/echoservice.h"

#include "icmp/echostatustext.h"
#include "core/procedure.h"
#include "platform/resolver/resolver.h"
#include "ui/lookuperrornumber.h"
#include "core/yieldtoeventloop.h"

#include <QPointer>

#include <limits>

namespace {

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

EchoProfile EchoProfile::ping()
{
    EchoProfile p;
    // The window fills the data from its size box.
    p.dataSize = 0;
    return p;
}

EchoProfile EchoProfile::online()
{
    EchoProfile p;
    p.texts = EchoStatusTexts::Short;
    p.yieldsAfterSend = 1;
    p.yieldsInGetRCode = 2;
    return p;
}

EchoProfile EchoProfile::scanner()
{
    EchoProfile p = online();
    p.errors = Procedure::IgnoreErrors;
    return p;
}

EchoProfile EchoProfile::trace()
{
    EchoProfile p;
    p.lookupFailureSetsFailureFlag = false;
    p.replyLimit = std::numeric_limits<qint32>::max();
    p.silentProbeIsARow = true;
    return p;
}

EchoService::EchoService(const EchoProfile& profile, const Platform& platform, ProcedureErrorReporter* reporter,
                         Actions actions, QObject* parent)
    : QObject(parent)
    , mProfile(profile)
    , mPlatform(platform)
    , mReporter(reporter)
    , mActions(std::move(actions))
{
}

EchoRun& EchoService::startRun()
{
    mRun = EchoRun{};
    mRun.EchoData = QByteArray(mProfile.dataSize, ' ');
    return mRun;
}

int EchoService::HiByte(qint16 word)
{
    return (word / 256) & 0xff;
}

int EchoService::LoByte(qint16 word)
{
    return word & 0xff;
}

Procedure EchoService::procedure(const char* name) const
{
    return Procedure(QLatin1String(name), mProfile.errors, mReporter);
}

// Linux sockets need no start-up and no release, and grant every version: the
// two calls stay where a run's steps name them, and do nothing.
void EchoService::vbWSAStartup()
{
}

void EchoService::vbWSACleanup()
{
}

QCoro::Task<bool> EchoService::vbGetHostByName()
{
    QPointer self(this);
    Resolver& resolver = *mPlatform.resolver;
    Procedure proc = procedure("vbGetHostByName");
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
    HostLookup lookup = Failure{LookupError::HostNotFound};
    co_await proc.step([&]() -> QCoro::Task<> { lookup = co_await resolver.lookupHost(host.section(QChar(0), 0, 0)); });
    if (!self)
        co_return false;
    proc.step([&] {
        if (lookup)
            return;
        mRun.LastMessage = QStringLiteral("Winsock Error %1").arg(lookupErrorNumber(lookup.error()));
        if (mActions.showLookupMessage)
            mActions.showLookupMessage(mRun.LastMessage);
        if (mProfile.lookupFailureSetsFailureFlag)
            mRun.FailureFlag = 1;
    });
    proc.step([&] {
        if (!lookup)
            return;
        mRun.EchoAddress = lookup->first();
        mRun.ResolvedIP = mRun.EchoAddress.toString();
        resolved = true;
    });
    // A look-up left through Abort resolved nothing either: without the flag
    // the run would ping the previous host (or 0.0.0.0, this machine).
    if (proc.aborted() && mProfile.lookupFailureSetsFailureFlag)
        mRun.FailureFlag = 1;
    co_return resolved;
}

void EchoService::vbIcmpCreateFile()
{
    Procedure proc = procedure("vbIcmpCreateFile");
    proc.step([&] {
        mPlatform.echo->ensureAccess();
        mRun.EchoHandle = true;
    });
}

void EchoService::vbIcmpCloseHandle()
{
    mRun.EchoHandle = false;
}

QCoro::Task<> EchoService::vbIcmpSendEcho()
{
    QPointer self(this);
    IcmpEcho& echo = *mPlatform.echo;
    Procedure proc = procedure("vbIcmpSendEcho");

    if (!co_await proc.step(1, []() -> QCoro::Task<> { co_await yieldToEventLoop(); }) || !self)
        co_return;

    std::optional<EchoReply> answer;
    const bool sent = co_await proc.step(2, [&]() -> QCoro::Task<> {
        if (mRun.EchoData.size() > MaxDataLength)
            throw RuntimeError(RuntimeError::Overflow);
        // A request without a handle gets no answer.
        if (!mRun.EchoHandle)
            co_return;
        answer = co_await echo.sendEcho(mRun.EchoAddress, mRun.EchoData, mRun.Ttl, Timeout, this);
    });
    if (!sent || !self)
        co_return;
    if (answer) {
        mRun.Reply = *answer;
    } else {
        mRun.Reply = EchoReply{};
        mRun.Reply.status = EchoStatus::TimedOut;
    }

    for (int i = 0; i < mProfile.yieldsAfterSend; ++i) {
        if (!co_await proc.step(3, []() -> QCoro::Task<> { co_await yieldToEventLoop(); }) || !self)
            co_return;
    }

    if (!answer) {
        co_await proc.step(4, [&]() -> QCoro::Task<> {
            if (mProfile.silentProbeIsARow) {
                ++mRun.ReplyCount;
                co_await GetRCode();
            } else if (mActions.noReply) {
                mActions.noReply();
            }
        });
        co_return;
    }

    // Every reply is counted and translated, also one that follows an error
    // status.
    if (!proc.step(6, [&] {
            if (mRun.ReplyCount >= mProfile.replyLimit)
                throw RuntimeError(RuntimeError::Overflow);
            ++mRun.ReplyCount;
        }))
        co_return;
    if (!proc.step(7, [&] { mRun.ReplyAddress = mRun.Reply.address.toString(); }))
        co_return;
    co_await proc.step(8, [&]() -> QCoro::Task<> { co_await GetRCode(); });
}

QCoro::Task<> EchoService::GetRCode()
{
    QPointer self(this);
    Procedure proc = procedure("GetRCode");

    if (!proc.step([&] { mRun.StatusText = echoStatusText(mRun.Reply.status, mProfile.texts); }))
        co_return;
    for (int i = 0; i < mProfile.yieldsInGetRCode; ++i) {
        if (!co_await proc.step(2, []() -> QCoro::Task<> { co_await yieldToEventLoop(); }) || !self)
            co_return;
    }
    proc.step(3, [&] {
        const std::function<void()>& action = mRun.StatusText == QLatin1String("Success") ? mActions.success
                                              : mRun.StatusText.isEmpty()                 ? mActions.emptyStatus
                                                                                          : mActions.otherStatus;
        if (action)
            action();
    });
}
