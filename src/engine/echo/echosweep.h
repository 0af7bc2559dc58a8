#pragma once

#include "core/ipv4address.h"
#include "platform/icmp/icmpecho.h"
#include "platform/platform.h"
#include "platform/resolver/resolver.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <deque>
#include <optional>

// What one host of a sweep came back with, filled in as the answers come.
class SweepProbe : public QObject
{
    Q_OBJECT

public:
    SweepProbe(const QString& host, QObject* parent)
        : QObject(parent)
        , host(host)
    {
    }

    const QString host;
    // The forward look-up; no request is sent to a host that did not resolve.
    AddressLookup lookup = Failure{LookupError::HostNotFound};
    // Set once the look-up and the request (if any) have ended.
    bool echoDone = false;
    // Nothing when no answer came within the time-out.
    std::optional<EchoReply> reply;
    bool nameStarted = false;
    bool nameDone = false;
    // The reverse look-up's name; empty when the address has none.
    QString name;

Q_SIGNALS:
    void progressed();
};

// Sends echo requests to many hosts at once, so that a sweep waits one
// time-out in all rather than one per silent host. Hosts are queued in the
// order they will be read and their requests leave Pace apart (a burst of
// hundreds would overrun the routers' and the target's ICMP rate limits);
// every request has a socket, identifier and sequence of its own. The
// window reads the probes back in its own order and waits for the one it
// needs next.
//
// Destroying the sweep abandons everything still out: each request's wait
// ends at once and its answer is dropped.
class EchoSweep : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds Pace{1};
    static constexpr std::uint8_t Ttl = 255;

    EchoSweep(const Platform& platform, QByteArray data, QObject* parent);

    // A probe sent in its turn, after the ones queued before it. With
    // resolveName the address is also looked up backwards, beside the echo.
    SweepProbe* queue(const QString& host, bool resolveName);

    // Waits until the probe's echo has ended (and its name, when asked;
    // asking starts the look-up if it was not queued with one). A probe
    // still queued is sent at once. False when the sweep was abandoned
    // first.
    QCoro::Task<bool> waitForEcho(SweepProbe* probe);
    QCoro::Task<bool> waitForName(SweepProbe* probe);

private:
    void start(SweepProbe* probe);
    QCoro::Task<> pace();
    QCoro::Task<> sendEcho(SweepProbe* probe);
    QCoro::Task<> lookUpName(SweepProbe* probe);
    QCoro::Task<bool> waitUntil(SweepProbe* probe, bool (*done)(const SweepProbe&));

    const Platform mPlatform;
    const QByteArray mData;
    std::deque<SweepProbe*> mQueue;
    bool mPacing = false;
};
