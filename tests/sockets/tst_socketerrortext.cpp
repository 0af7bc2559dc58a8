/*
 * Pins the number and text of socket faults, both as the two lookup functions return them and as a
 * thrown RuntimeError carries them. Each row builds one fault from an error, a lookup result and a
 * fixed system text, then compares both routes with the same expected pair. A last test covers the
 * opposite case, a successful result that must not throw.
 */
#include "core/runtimeerror.h"
#include "sockets/socketerrortext.h"

#include <QTest>

// The numbers and texts the windows show for socket faults. The window
// tests meet only a few of them (a busy port, a refusal, a time-out, an
// unknown host); a number or text changed by mistake in any other row would
// pass them.
class TestSocketErrorText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachFaultHasItsNumberAndText_data()
    {
        QTest::addColumn<SocketError>("error");
        QTest::addColumn<LookupError>("lookup");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");

        // Filler for rows whose error is not HostNotFound, as the column needs a value in every
        // row.
        const LookupError notFound = LookupError::HostNotFound;
        // Must stay equal to the text given to the fault in the test function, or the rows that
        // expect the system's words fail.
        const QString system = QStringLiteral("the system's words");
        // Faults the socket finds itself: our words.
        QTest::newRow("local port") << SocketError::LocalPortOutOfRange << notFound << 10022
                                    << QStringLiteral("The port must be a number from 0 to 65535");
        // Numbers are not unique: 10049 returns for a missing datagram destination and for an
        // unavailable address, so only the text tells these rows apart.
        QTest::newRow("remote port") << SocketError::RemotePortOutOfRange << notFound << 10049
                                     << QStringLiteral("Port out of range");
        QTest::newRow("datagram destination") << SocketError::NoDatagramDestination << notFound << 10049
                                              << QStringLiteral("Address not available");
        QTest::newRow("receive limit") << SocketError::ReceiveLimitReached << notFound << 10055
                                       << QStringLiteral("The connection delivered more than its limit");
        QTest::newRow("wrong state") << SocketError::WrongState << notFound << 40006
                                     << QStringLiteral("The socket is not in a state for this operation");
        // From here four rows share one error and differ in the lookup result, which alone decides
        // the outcome: TryAgain gives 11002, NoData gives 11004.
        QTest::newRow("host not found") << SocketError::HostNotFound << LookupError::HostNotFound << 11001
                                        << QStringLiteral("Host not found");
        QTest::newRow("try again") << SocketError::HostNotFound << LookupError::TryAgain << 11002
                                   << QStringLiteral("The name server did not answer; try again");
        QTest::newRow("no recovery") << SocketError::HostNotFound << LookupError::NoRecovery << 11003
                                     << QStringLiteral("The name server failed");
        QTest::newRow("no data") << SocketError::HostNotFound << LookupError::NoData << 11004
                                 << QStringLiteral("The host name has no IPv4 address");
        // Faults the system reports: its words.
        QTest::newRow("address not available") << SocketError::AddressNotAvailable << notFound << 10049 << system;
        QTest::newRow("address in use") << SocketError::AddressInUse << notFound << 10048 << system;
        QTest::newRow("network unreachable") << SocketError::NetworkUnreachable << notFound << 10051 << system;
        QTest::newRow("reset") << SocketError::ConnectionReset << notFound << 10054 << system;
        QTest::newRow("timed out") << SocketError::TimedOut << notFound << 10060 << system;
        QTest::newRow("refused") << SocketError::Refused << notFound << 10061 << system;
        QTest::newRow("host unreachable") << SocketError::HostUnreachable << notFound << 10065 << system;
        QTest::newRow("socket failure") << SocketError::SocketFailure << notFound << 40000 << system;
    }
    void eachFaultHasItsNumberAndText()
    {
        // Name and type must match a column declared in the data function.
        QFETCH(SocketError, error);
        QFETCH(LookupError, lookup);
        QFETCH(int, number);
        QFETCH(QString, text);
        // Every fault carries the system's words, even where our own are expected, so those rows
        // also show that the system text is passed over.
        SocketFault fault(error, QStringLiteral("the system's words"));
        fault.lookup = lookup;
        QCOMPARE(socketErrorNumber(fault), number);
        QCOMPARE(socketErrorText(fault), text);

        // A procedure step throws the same number and text.
        try {
            throwIfFailed(Failure{fault});
            // Reached only when nothing was thrown; it records the failure and returns.
            QFAIL("a failed call passed");
        } catch (const RuntimeError& thrown) {
            // Checks the exception itself, so a step that threw the right type with another number
            // would still fail.
            QCOMPARE(thrown.number(), number);
            QCOMPARE(thrown.description(), text);
        }
    }

    void aCallThatSucceededPasses()
    {
        // A default-made result counts as success. There is nothing to compare: an exception
        // leaving this function is what would fail the test.
        throwIfFailed(Result<void, SocketFault>());
    }
};

// No widgets are used, so the test runs without a GUI application or a display.
QTEST_GUILESS_MAIN(TestSocketErrorText)
#include "tst_socketerrortext.moc"
