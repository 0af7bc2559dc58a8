/*
 * Checks what queryMx returns, records or an error, using a small UDP server that lives in the
 * test's own thread. Where the answer matters, a test sets the server's `answers` function, which
 * turns the raw query into no, one or several datagrams, then aims a request at the server's port
 * and blocks in ask(). The event loop run inside ask() is what lets the server read and reply
 * meanwhile, so no second thread is needed.
 */
#include "engine/dns/mxquery.h"
#include "support/dnsmessages.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <functional>
#include <memory>

using namespace DnsMessages;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(DnsError)

namespace {

using MxResult = Result<QList<MxRecord>, DnsError>;

// A DNS server of the test's own on 127.0.0.1: each query it receives is
// answered with the datagrams `answers` makes of it.
class Responder
{
public:
    Responder()
    {
        mSocket.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&mSocket, &QUdpSocket::readyRead, &mSocket, [this] {
            // readyRead is not emitted anew for datagrams already waiting, so the loop drains them
            // all.
            while (mSocket.hasPendingDatagrams()) {
                const QNetworkDatagram query = mSocket.receiveDatagram();
                for (const QByteArray& answer : answers(query.data()))
                    mSocket.writeDatagram(query.makeReply(answer));
            }
        });
    }
    quint16 port() const { return mSocket.localPort(); }

    // By default the server reads the query and stays silent. Its port is still bound, so the
    // client sees a time-out, not a refusal.
    std::function<QList<QByteArray>(const QByteArray&)> answers = [](const QByteArray&) {
        return QList<QByteArray>{};
    };

private:
    QUdpSocket mSocket;
};

// The answers below end their names with a pointer to the question's name, so changing abc.de here
// changes the names the tests must expect.
MxRequest requestTo(quint16 port, std::chrono::milliseconds limit = 2s)
{
    MxRequest request;
    request.server = QHostAddress::LocalHost;
    request.domain = QStringLiteral("abc.de");
    request.timeLimit = limit;
    request.port = port;
    return request;
}

MxResult ask(const MxRequest& request, QObject* owner = nullptr)
{
    return QCoro::waitFor(queryMx(request, owner));
}

QStringList exchanges(const QList<MxRecord>& records)
{
    QStringList out;
    for (const MxRecord& record : records)
        out << mxLine(record);
    return out;
}

} // namespace

class TestMxQuery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theAnswerIsTheRecords()
    {
        Responder server;
        server.answers = [](const QByteArray& query) {
            // Offset 12 is where the question's name starts, right after the 12-byte header, so
            // the label mx10 plus a pointer there reads as mx10.abc.de.
            QByteArray stray = answerTo(query, 1, mx(pointer(12), 1, name({"stray"}, 12)));
            // Byte 1 is the low half of the message ID. XOR with a value other than zero is sure
            // to change it: 0x00 becomes 0x5A, 0x5A becomes 0x00.
            stray[1] = char(stray[1] ^ 0x5A);
            // Another query's answer first: it is dropped, not taken.
            return QList<QByteArray>{stray, answerTo(query, 2,
                                                      mx(pointer(12), 20, name({"mx20"}, 12))
                                                          + mx(pointer(12), 10, name({"mx10"}, 12)))};
        };
        const MxResult result = ask(requestTo(server.port()));
        QVERIFY(result.ok());
        // Preference 20 stays ahead of 10: the records come in the answer's order, unsorted.
        QCOMPARE(exchanges(*result), QStringList({QStringLiteral("[Preference = 20] mx20.abc.de"),
                                                  QStringLiteral("[Preference = 10] mx10.abc.de")}));
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<DnsError>("error");
        QTest::newRow("no such name") << QByteArray("rcode 3") << DnsError::NameNotFound;
        QTest::newRow("refused") << QByteArray("rcode 5") << DnsError::Refused;
        QTest::newRow("server failure") << QByteArray("rcode 2") << DnsError::ServerFailure;
        QTest::newRow("unknown response code") << QByteArray("rcode 9") << DnsError::ServerFailure;
        QTest::newRow("record cut short") << QByteArray("truncated") << DnsError::Malformed;
        QTest::newRow("pointer loop") << QByteArray("loop") << DnsError::PointerLoop;
    }
    void failures()
    {
        QFETCH(QByteArray, kind);
        QFETCH(DnsError, error);
        Responder server;
        server.answers = [kind](const QByteArray& query) -> QList<QByteArray> {
            const QByteArray records = mx(pointer(12), 10, name({"mx"}, 12));
            // The last character is the response code, so "rcode 3" gives 3 and a row can name
            // only codes of one digit.
            if (kind.startsWith("rcode"))
                return {answerTo(query, 1, records, kind.back() - '0')};
            if (kind == "truncated")
                return {answerTo(query, 1, records).chopped(3)};
            // The record starts where the query ends: 2 bytes of owner name, 10 of type, class,
            // time to live and length, 2 of preference, then the exchange. For a query of 24 bytes
            // that is offset 38, and the pointer written there points to 38 itself.
            const quint16 self = quint16(query.size() + 2 + 10 + 2);
            return {answerTo(query, 1, mx(pointer(12), 10, pointer(self)))};
        };
        const MxResult result = ask(requestTo(server.port()));
        QVERIFY(!result.ok());
        QCOMPARE(result.error(), error);
    }

    void noAnswerWithinTheLimit()
    {
        Responder server;
        QElapsedTimer clock;
        clock.start();
        const MxResult result = ask(requestTo(server.port(), 300ms));
        const qint64 waited = clock.elapsed();
        QVERIFY(!result.ok());
        QCOMPARE(result.error(), DnsError::TimedOut);
        // The lower bound catches a wait that ends early. The upper one lies below requestTo()'s
        // default of 2 s, so a limit that was not passed on shows too.
        QVERIFY2(waited >= 300 && waited < 1500, qPrintable(QString::number(waited)));
    }

    void nothingListensOnTheServersPort()
    {
        quint16 closed = 0;
        {
            // Leaving this block closes the socket, so the port just read is one without a
            // listener.
            Responder gone;
            closed = gone.port();
        }
        const MxResult result = ask(requestTo(closed));
        QVERIFY(!result.ok());
        QCOMPARE(result.error(), DnsError::ServerUnreachable);
    }

    void aNameNoQueryCanCarry()
    {
        Responder server;
        int queries = 0;
        server.answers = [&queries](const QByteArray&) {
            ++queries;
            return QList<QByteArray>{};
        };
        MxRequest request = requestTo(server.port());
        request.domain = QStringLiteral("\u0131.tr");
        const MxResult result = ask(request);
        QVERIFY(!result.ok());
        QCOMPARE(result.error(), DnsError::UnwritableName);
        // Lets the server read a datagram that may already be waiting; without it the count could
        // be 0 only because nobody looked.
        QCoreApplication::processEvents();
        QCOMPARE(queries, 0);
    }

    void theOwnerDestroyedEndsTheWaitAtOnce()
    {
        Responder server;
        auto* owner = new QObject;
        QTimer::singleShot(100ms, owner, [owner] { delete owner; });
        QElapsedTimer clock;
        clock.start();
        const MxResult result = ask(requestTo(server.port(), 5s), owner);
        // Well under the request's 5 s, so the end can't have come from the time limit.
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!result.ok());
        QCOMPARE(result.error(), DnsError::OwnerGone);
    }

    void aLaterQueryAfterAWaitEndedByTime()
    {
        // The watch of an ended wait goes away cleanly: a query after a
        // time-out, with the same owner, still gets its answer.
        Responder server;
        QObject owner;
        QCOMPARE(ask(requestTo(server.port(), 100ms), &owner).error(), DnsError::TimedOut);
        server.answers = [](const QByteArray& query) {
            return QList<QByteArray>{answerTo(query, 1, mx(pointer(12), 5, name({"mx"}, 12)))};
        };
        const MxResult result = ask(requestTo(server.port()), &owner);
        QVERIFY(result.ok());
        QCOMPARE(exchanges(*result), QStringList{QStringLiteral("[Preference = 5] mx.abc.de")});
        QTRY_COMPARE(owner.children().size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestMxQuery)
#include "tst_mxquery.moc"
