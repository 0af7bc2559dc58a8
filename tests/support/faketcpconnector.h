#pragma once

#include "platform/connector/tcpconnector.h"

#include <QList>
#include <QMap>
#include <QObject>

// Answers connection attempts as the test scripts them, port by port, and
// records them. Every answer comes from the event loop, never inside
// start(), as the real connector's do: a time-out once the attempt's time
// limit has passed, every other answer on the next pass. A connected attempt
// hands its callback a fresh TCP socket of the address's family (never
// connected), which the callback then owns.
class FakeTcpConnector : public QObject, public TcpConnector
{
public:
    enum class Answer { Connected, Refused, TimedOut, HostUnreachable, NetworkUnreachable };

    struct Attempt
    {
        IpAddress address;
        quint16 port = 0;
        int timeLimit = 0;
    };

    Id start(IpAddress address, quint16 port, Callback callback, int timeLimit = connectTimeLimit) override;
    void cancel(Id id) override;

    // Attempts started and not yet answered or cancelled.
    int inFlight() const { return int(mPending.size()); }

    // The answer for each port; a port not listed gets defaultAnswer.
    QMap<quint16, Answer> answers;
    Answer defaultAnswer = Answer::Refused;

    // Every attempt started, in order, and the ports of those cancelled.
    QList<Attempt> attempts;
    QList<quint16> cancelled;

private:
    void answer(Id id);

    struct Pending
    {
        quint16 port = 0;
        IpAddress::Family family = IpAddress::Family::Ipv4;
        Answer answer = Answer::Refused;
        Callback callback;
    };
    QMap<Id, Pending> mPending;
    Id mLastId = 0;
};
