/*
 * Feeds tables of inputs to the plain functions and the resolver that the echo windows rely on,
 * and compares exact results. Each check is a pair: a function ending in _data fills the rows, and
 * Qt Test runs the function of the same name once per row, fetching the columns by name. The rows
 * share no state, so one can be added or removed alone. Only the resolver check is asynchronous,
 * and it goes through await() so that its body still reads as straight code.
 */
#include "icmp/echoservice.h"
#include "icmp/echostatustext.h"
#include "platform/icmp/icmpstatus.h"
#include "platform/resolver/linuxresolver.h"
#include "support/environment.h"
#include "ui/lookuperrornumber.h"

#include <QCoroTask>
#include <QTest>

// Table columns are stored through Qt's meta-type system, so both types are declared here before
// addColumn and QFETCH use them.
Q_DECLARE_METATYPE(EchoProfile)
Q_DECLARE_METATYPE(EchoStatus)

namespace {

// The awaited calls end within their own time-out.
template <typename T>
T await(QCoro::Task<T> task)
{
    // Runs a nested event loop until the task ends, so timers and sockets keep working meanwhile.
    // The task is moved in because a QCoro task cannot be copied.
    return QCoro::waitFor(std::move(task));
}

} // namespace

// The parts under the ping window: the status texts and the real resolver
// (numbers and /etc/hosts only: no DNS query).
class TestEchoService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The texts are compared letter by letter, misspellings included, so correcting one in the
    // program fails its row. The same status may read differently per profile: an unreachable host
    // is "Destination Host Not Reachable" for ping but "Dest Host Not Reachable" for online.
    void statusTexts_data()
    {
        QTest::addColumn<EchoStatus>("status");
        QTest::addColumn<EchoProfile>("profile");
        QTest::addColumn<QString>("text");
        struct C
        {
            static EchoProfile Ping() { return EchoProfile::ping(); }
            static EchoProfile Online() { return EchoProfile::online(); }
            static EchoProfile Scanner() { return EchoProfile::scanner(); }
            static EchoProfile Trace() { return EchoProfile::trace(); }
        };
        QTest::newRow("success ping") << EchoStatus::Success << C::Ping() << "Success";
        QTest::newRow("net unreachable keeps its typo") << EchoStatus::DestinationNetUnreachable << C::Ping()
                                                        << "Destination Unreahable";
        QTest::newRow("host unreachable ping") << EchoStatus::DestinationHostUnreachable << C::Ping()
                                               << "Destination Host Not Reachable";
        QTest::newRow("host unreachable online") << EchoStatus::DestinationHostUnreachable << C::Online()
                                                 << "Dest Host Not Reachable";
        QTest::newRow("port unreachable scanner") << EchoStatus::DestinationPortUnreachable << C::Scanner()
                                                  << "Dest Port Not Reachable";
        QTest::newRow("timed out trace") << EchoStatus::TimedOut << C::Trace() << "Requested Timed Out";
        QTest::newRow("timed out online") << EchoStatus::TimedOut << C::Online() << "Reqested Timed Out";
        // This status has to give an empty text, not a general fallback.
        QTest::newRow("ttl expired in transit has none") << EchoStatus::TtlExpiredTransit << C::Trace() << "";
        QTest::newRow("ttl expired in reassembly") << EchoStatus::TtlExpiredReassembly << C::Ping() << "TTL Exprd Reassemb";
        QTest::newRow("general failure") << EchoStatus::GeneralFailure << C::Ping() << "General Failure";
    }
    void statusTexts()
    {
        QFETCH(EchoStatus, status);
        QFETCH(EchoProfile, profile);
        QFETCH(QString, text);
        QCOMPARE(echoStatusText(status, profile.texts), text);
    }

    // Type 3 is destination unreachable, 11 time exceeded and 12 parameter problem. Several codes
    // share a status: 3/10 is reported like 3/1, and 3/13 like 3/0.
    void icmpMessagesToStatus_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("code");
        QTest::addColumn<EchoStatus>("status");
        QTest::newRow("net unreachable") << 3 << 0 << EchoStatus::DestinationNetUnreachable;
        QTest::newRow("host unreachable") << 3 << 1 << EchoStatus::DestinationHostUnreachable;
        QTest::newRow("protocol unreachable") << 3 << 2 << EchoStatus::DestinationProtocolUnreachable;
        QTest::newRow("port unreachable") << 3 << 3 << EchoStatus::DestinationPortUnreachable;
        QTest::newRow("fragmentation needed") << 3 << 4 << EchoStatus::PacketTooBig;
        QTest::newRow("host prohibited") << 3 << 10 << EchoStatus::DestinationHostUnreachable;
        QTest::newRow("admin prohibited") << 3 << 13 << EchoStatus::DestinationNetUnreachable;
        QTest::newRow("ttl expired in transit") << 11 << 0 << EchoStatus::TtlExpiredTransit;
        QTest::newRow("reassembly time exceeded") << 11 << 1 << EchoStatus::TtlExpiredReassembly;
        QTest::newRow("parameter problem") << 12 << 0 << EchoStatus::ParameterProblem;
    }
    void icmpMessagesToStatus()
    {
        QFETCH(int, type);
        QFETCH(int, code);
        QFETCH(EchoStatus, status);
        QCOMPARE(icmpStatus(type, code), status);
    }

    // The high byte comes from a division that drops the fraction, not from a shift. For -1, -1 /
    // 256 is 0, so the high byte is 0 where a shift would give 255. For -256 the quotient is -1,
    // which is 255 as a byte, and the remainder is 0.
    void versionBytes_data()
    {
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("hi");
        QTest::addColumn<int>("lo");
        QTest::newRow("1.1") << 0x0101 << 1 << 1;
        QTest::newRow("2.2") << 0x0202 << 2 << 2;
        QTest::newRow("-1 truncates towards zero") << -1 << 0 << 255;
        QTest::newRow("-256") << -256 << 255 << 0;
    }
    void versionBytes()
    {
        QFETCH(int, word);
        QFETCH(int, hi);
        QFETCH(int, lo);
        QCOMPARE(EchoService::HiByte(qint16(word)), hi);
        QCOMPARE(EchoService::LoByte(qint16(word)), lo);
    }

    // In a short form the last number fills the remaining bytes, so 127.1 is 127.0.0.1. Text that
    // only looks like an address, with five parts or an octet of 256, has to end in an error.
    void resolverAnswersWithoutDns_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("error");
        QTest::newRow("dotted") << "10.200.3.2" << "10.200.3.2" << 0;
        QTest::newRow("short dotted form") << "127.1" << "127.0.0.1" << 0;
        QTest::newRow("localhost from /etc/hosts") << "localhost" << "127.0.0.1" << 0;
        QTest::newRow("digits and dots, not an address") << "1.2.3.4.5" << "" << 11001;
        QTest::newRow("octet too large") << "10.200.3.256" << "" << 11001;
    }
    void resolverAnswersWithoutDns()
    {
        QFETCH(QString, name);
        QFETCH(QString, first);
        QFETCH(int, error);
        LinuxResolver resolver;
        const auto found = await(resolver.lookupHost(name));
        // Only the first address is compared. On failure a null QString stands in for it, which
        // QCOMPARE treats as equal to the empty text in the table, and error() is read only when
        // there is no result.
        QCOMPARE(found ? found->first().toString() : QString(), first);
        QCOMPARE(found ? 0 : lookupErrorNumber(found.error()), error);
    }
};

QTEST_MAIN(TestEchoService)
#include "tst_echoservice.moc"
