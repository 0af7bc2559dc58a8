#pragma once

#include "core/run.h"
#include "platform/icmp/icmpstatus.h"
#include "platform/platform.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QStringList>

#include <optional>

class EchoSweep;
class SweepProbe;

// What a list check found for one host: the status of its echo answer, or
// nothing when the host did not resolve, nothing came back in time, or no
// request could be sent.
using HostAnswer = std::optional<EchoStatus>;

struct ListCheckRequest
{
    QStringList hosts;
    // The data each echo request carries.
    QByteArray data;
    // False when this process may not send echo requests: no request goes
    // out, and every host is reported without an answer.
    bool canSend = true;
};

// Checks a list of hosts, in order, for an answer to an echo request. Every
// request is out at once (EchoSweep), so that the check waits one time-out
// in all; the answers are taken host by host, as a check of one host after
// another would show them, with a pass of the event loop before and after
// each.
//
// stop() abandons the check: every wait ends at once, and the run reports
// nothing more. So does the destruction of the owner.
class ListCheckRun : public Run
{
    Q_OBJECT

public:
    ListCheckRun(QObject* owner, const Platform& platform, const ListCheckRequest& request);
    ~ListCheckRun() override;

    // True once every host was checked; false when the check was abandoned.
    QCoro::Task<bool> exec();
    void stop();

Q_SIGNALS:
    // The host whose answer is taken next.
    void checking(int index);
    // Its request is out and awaited (not for a host that has none).
    void awaiting(int index);
    void checked(int index, const HostAnswer& answer);
    // After the pass that shows the host's answer.
    void hostDone(int index);

private:
    // One pass of the event loop; false once the check is abandoned.
    QCoro::Task<bool> goesOn();
    QCoro::Task<bool> check(int index, SweepProbe* probe);

    const Platform mPlatform;
    const ListCheckRequest mRequest;
    QPointer<QObject> mOwner;
    QPointer<EchoSweep> mSweep;
};
