#include "icmp/echoservice.h"

#include "core/procedure.h"
#include "core/yieldtoeventloop.h"
#include "engine/echo/echo.h"
#include "icmp/echostatustext.h"
#include "ui/lookuperrornumber.h"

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
                         QObject* parent)
    : QObject(parent)
    , mProfile(profile)
    , mPlatform(platform)
    , mReporter(reporter)
{
}

QString EchoService::hostOf(const QString& boxText)
{
    return trimBlanks(boxText);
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

QCoro::Task<Result<IpAddress, QString>> EchoService::vbGetHostByName(QString host)
{
    QPointer self(this);
    Resolver& resolver = *mPlatform.resolver;
    Procedure proc = procedure("vbGetHostByName");
    Result<IpAddress, QString> found = Failure{QString()};
    proc.step([&] { host = trimBlanks(host); });
    proc.step([&] {
        if (host.size() > MaxHostLength)
            throw RuntimeError(RuntimeError::InvalidProcedureCall);
    });
    Result<IpAddress, LookupError> lookup = Failure{LookupError::HostNotFound};
    co_await proc.step(
        [&]() -> QCoro::Task<> { lookup = co_await Echo::lookUpTarget(resolver, host.section(QChar(0), 0, 0)); });
    if (!self)
        co_return found;
    proc.step([&] {
        if (lookup)
            return;
        mRun.LastMessage = QStringLiteral("Winsock Error %1").arg(lookupErrorNumber(lookup.error()));
        found = Failure{mRun.LastMessage};
        if (mProfile.lookupFailureSetsFailureFlag)
            mRun.FailureFlag = 1;
    });
    proc.step([&] {
        if (!lookup)
            return;
        mRun.EchoAddress = *lookup;
        mRun.ResolvedIP = mRun.EchoAddress.toString();
        found = *lookup;
    });
    // A look-up left through Abort resolved nothing either: without the flag
    // the run would ping the previous host (or 0.0.0.0, this machine).
    if (proc.aborted() && mProfile.lookupFailureSetsFailureFlag)
        mRun.FailureFlag = 1;
    co_return found;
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

QCoro::Task<EchoAnswer> EchoService::vbIcmpSendEcho()
{
    QPointer self(this);
    IcmpEcho& icmp = *mPlatform.echo;
    Procedure proc = procedure("vbIcmpSendEcho");

    if (!co_await proc.step(1, []() -> QCoro::Task<> { co_await yieldToEventLoop(); }) || !self)
        co_return EchoAnswer::None;

    // Nothing came back unless the request was sent and answered.
    EchoReply reply;
    reply.status = EchoStatus::TimedOut;
    if (!co_await proc.step(2, [&]() -> QCoro::Task<> {
            if (mRun.EchoData.size() > MaxDataLength)
                throw RuntimeError(RuntimeError::Overflow);
            // A request without a handle gets no answer.
            if (!mRun.EchoHandle)
                co_return;
            // A named request: g++ 12 copies a braced temporary into the
            // coroutine's frame without its copy constructor.
            const EchoRequest request{mRun.EchoAddress, mRun.Ttl, mRun.EchoData, Timeout};
            reply = co_await Echo::send(icmp, request, this);
        })
        || !self)
        co_return EchoAnswer::None;
    mRun.Reply = reply;

    if (mRun.Reply.status == EchoStatus::TimedOut) {
        EchoAnswer answer = EchoAnswer::NoReply;
        co_await proc.step(4, [&]() -> QCoro::Task<> {
            if (mProfile.silentProbeIsARow) {
                ++mRun.ReplyCount;
                answer = co_await GetRCode();
            }
        });
        co_return self ? answer : EchoAnswer::None;
    }

    // Every reply is counted and translated, also one that follows an error
    // status.
    if (!proc.step(6, [&] {
            if (mRun.ReplyCount >= mProfile.replyLimit)
                throw RuntimeError(RuntimeError::Overflow);
            ++mRun.ReplyCount;
        }))
        co_return EchoAnswer::None;
    if (!proc.step(7, [&] { mRun.ReplyAddress = mRun.Reply.address.toString(); }))
        co_return EchoAnswer::None;
    EchoAnswer answer = EchoAnswer::None;
    co_await proc.step(8, [&]() -> QCoro::Task<> { answer = co_await GetRCode(); });
    co_return self ? answer : EchoAnswer::None;
}

QCoro::Task<EchoAnswer> EchoService::GetRCode()
{
    QPointer self(this);
    Procedure proc = procedure("GetRCode");

    if (!proc.step([&] { mRun.StatusText = echoStatusText(mRun.Reply.status, mProfile.texts); }))
        co_return EchoAnswer::None;
    // The windows show the answer after one pass of the event loop.
    if (!co_await proc.step([]() -> QCoro::Task<> { co_await yieldToEventLoop(); }) || !self)
        co_return EchoAnswer::None;
    EchoAnswer answer = EchoAnswer::None;
    proc.step([&] {
        answer = mRun.StatusText == QLatin1String("Success") ? EchoAnswer::Success
                 : mRun.StatusText.isEmpty()                 ? EchoAnswer::EmptyStatus
                                                             : EchoAnswer::OtherStatus;
    });
    co_return answer;
}
