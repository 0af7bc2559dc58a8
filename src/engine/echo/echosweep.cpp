#include "engine/echo/echosweep.h"

#include "core/runtimeerror.h"
#include "engine/echo/echorequest.h"

#include <QElapsedTimer>
#include <QPointer>

#include <algorithm>

EchoSweep::EchoSweep(const Platform& platform, QByteArray data, QObject* parent)
    : QObject(parent)
    , mPlatform(platform)
    , mData(std::move(data))
{
}

SweepProbe* EchoSweep::queue(const QString& host, bool resolveName)
{
    auto* probe = new SweepProbe(host, this);
    probe->nameStarted = resolveName;
    mQueue.push_back(probe);
    if (!mPacing)
        pace();
    return probe;
}

void EchoSweep::start(SweepProbe* probe)
{
    sendEcho(probe);
    if (probe->nameStarted)
        lookUpName(probe);
}

QCoro::Task<> EchoSweep::pace()
{
    mPacing = true;
    // The window queues a whole range in one go: the first request leaves
    // once that is done, and the schedule counts from there.
    if (co_await EchoWait(this, std::chrono::milliseconds(0)) == EchoWait::Outcome::OwnerGone)
        co_return;
    QElapsedTimer clock;
    clock.start();
    qint64 sent = 0;
    while (!mQueue.empty()) {
        // After a stall of the event loop the requests that fell due meanwhile
        // go together, so that the sweep keeps its schedule.
        const qint64 due = clock.elapsed() / Pace.count() + 1;
        while (!mQueue.empty() && sent < due) {
            SweepProbe* probe = mQueue.front();
            mQueue.pop_front();
            ++sent;
            start(probe);
        }
        if (mQueue.empty())
            break;
        // Ends at once, with this sweep gone, when the sweep is abandoned.
        if (co_await EchoWait(this, Pace) == EchoWait::Outcome::OwnerGone)
            co_return;
    }
    mPacing = false;
}

QCoro::Task<> EchoSweep::sendEcho(SweepProbe* probe)
{
    QPointer<SweepProbe> self(probe);
    IcmpEcho& echo = *mPlatform.echo;
    const QByteArray data = mData;
    AddressLookup lookup = co_await mPlatform.resolver->lookupAddresses(probe->host);
    if (!self)
        co_return;
    self->lookup = lookup;
    if (self->lookup) {
        std::optional<EchoReply> reply;
        try {
            reply = co_await echo.sendEcho(self->lookup->first(), data, Ttl, echoTimeout, probe);
        } catch (const RuntimeError&) {
            // No right to send: the host simply does not answer.
        }
        if (!self)
            co_return;
        self->reply = reply;
    }
    self->echoDone = true;
    Q_EMIT self->progressed();
}

QCoro::Task<> EchoSweep::lookUpName(SweepProbe* probe)
{
    QPointer<SweepProbe> self(probe);
    probe->nameStarted = true;
    // The all-ones address is what a failed dotted conversion gives, so it
    // is never looked up.
    const std::optional<Ipv4Address> address = Ipv4Address::parse(probe->host.trimmed());
    QString name;
    if (address && *address != Ipv4Address::fromHostOrder(0xffffffff))
        name = co_await mPlatform.resolver->lookupAddress(*address);
    if (!self)
        co_return;
    self->name = name;
    self->nameDone = true;
    Q_EMIT self->progressed();
}

QCoro::Task<bool> EchoSweep::waitForEcho(SweepProbe* probe)
{
    const auto it = std::find(mQueue.begin(), mQueue.end(), probe);
    if (it != mQueue.end()) {
        mQueue.erase(it);
        start(probe);
    }
    return waitUntil(probe, [](const SweepProbe& p) { return p.echoDone; });
}

QCoro::Task<bool> EchoSweep::waitForName(SweepProbe* probe)
{
    if (!probe->nameStarted)
        lookUpName(probe);
    return waitUntil(probe, [](const SweepProbe& p) { return p.nameDone; });
}

QCoro::Task<bool> EchoSweep::waitUntil(SweepProbe* probe, bool (*done)(const SweepProbe&))
{
    QPointer<SweepProbe> self(probe);
    while (self && !done(*self)) {
        // Queued: the answer arrives inside the probe's own run, which must
        // finish before the window acts on it (and may abandon the sweep).
        const auto progressed = [probe](QObject* context, std::function<void()> wake) {
            QObject::connect(probe, &SweepProbe::progressed, context, std::move(wake), Qt::QueuedConnection);
        };
        // The limit only bounds one wait; a reverse look-up may take longer.
        if (co_await EchoWait(probe, std::chrono::seconds(30), progressed) == EchoWait::Outcome::OwnerGone)
            co_return false;
    }
    co_return bool(self);
}
