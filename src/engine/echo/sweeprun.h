#pragma once

#include "core/run.h"
#include "platform/platform.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>

class EchoSweep;
class SweepProbe;

// What an address sweep covers: prefix.first to prefix.last, one address
// after another.
struct SweepRequest
{
    // The first three numbers, dotted ("192.168.0").
    QString prefix;
    int first = 0;
    // Read on every pass: past 255 the sweep ends at 255.
    double last = 0;
    bool resolveNames = true;
    // The data each echo request carries.
    QByteArray data;
};

// Sweeps an address range for the hosts that answer an echo request, and
// their names. Every request of the range is out at once (EchoSweep); the
// answers are taken in address order, one address a pass, and reported as
// values: the address being scanned, each reply with its round trip, the
// count of hosts found, each name, the count of addresses done.
//
// The range's end, its prefix and whether names are looked up may change
// while the sweep runs, and take effect at the next pass (the scanner
// window feeds them from its boxes). stop() drops every request still out and ends the sweep at
// once; the destruction of the owner does too.
class SweepRun : public Run
{
    Q_OBJECT

public:
    SweepRun(QObject* owner, const Platform& platform, const SweepRequest& request);
    ~SweepRun() override;

    // Returns when the range is done, stopped, or the owner is gone.
    QCoro::Task<> exec();
    void stop();

    void setPrefix(const QString& prefix) { mRequest.prefix = prefix; }
    // Taken when the sweep begins, after its first passes.
    void setFirst(int first) { mRequest.first = first; }
    void setLast(double last) { mRequest.last = last; }
    void setResolveNames(bool resolve) { mRequest.resolveNames = resolve; }

Q_SIGNALS:
    // Once, after the first pass: the results of an earlier sweep go.
    void started();
    // Once, before the first request leaves.
    void opening();
    void scanning(const QString& address);
    void replied(const QString& address, int roundTripTime);
    void foundChanged(int found);
    // The name of an address, empty when it has none.
    void named(const QString& address, const QString& name);
    void addressesDone(int done);

private:
    QString address() const { return mRequest.prefix + u'.' + QString::number(mNumber); }
    // Queues the requests of the addresses from the one being scanned to
    // the end of the range, those not queued yet.
    void sendAhead();
    SweepProbe* probeFor(const QString& address);
    QCoro::Task<bool> ping();
    QCoro::Task<bool> resolve();

    const Platform mPlatform;
    SweepRequest mRequest;
    QPointer<QObject> mOwner;
    QPointer<EchoSweep> mSweep;
    // The probes of this sweep, by address.
    QHash<QString, SweepProbe*> mProbes;
    // Only the range of the prefix the sweep started with is sent ahead, so
    // that a prefix being typed during a sweep is not swept.
    QString mSweptPrefix;
    // The last number of the address being scanned.
    int mNumber = 0;
    int mFound = 0;
    int mDone = 0;
};
