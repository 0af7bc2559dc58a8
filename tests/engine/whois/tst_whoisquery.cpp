/*
 * Runs WhoisQuery against TCP servers on loopback and checks the line it sends, the signals it
 * reports and the moment exec() returns. A test sets up the server, builds an EventSocket from the
 * fake platform, attaches a Reports to the query and only then calls start(), so that no signal is
 * missed. The servers live in the test's own thread and answer only while a QTRY macro spins the
 * event loop. main() enters the private network before it creates the application.
 */
#include "engine/tcp/eventsocket.h"
#include "engine/whois/whoisquery.h"
#include "support/environment.h"
#include "support/fakeplatform.h"
#include "support/privatenetwork.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>
#include <optional>

namespace {

const QString loopback = QStringLiteral("127.0.0.1");

// A port on 127.0.0.1 that refuses: free in the private namespace.
constexpr quint16 closedPort = 5;

// A whois server on loopback: it reads one request line, then sends its
// answer and closes, or says nothing at all.
class LoopbackWhoisServer : public QObject
{
public:
    // Sent whole once a request line is complete, so a test sets it before it starts the query.
    QByteArray answer;
    bool silent = false;
    QByteArray received;
    // Turns true when the connection goes down or reports an error. A silent server never closes
    // by itself, so there it shows that the client did.
    bool closedByClient = false;

    LoopbackWhoisServer()
    {
        // Without a port number the system picks a free one, so two servers can run side by side
        // in one test.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* peer = server.nextPendingConnection();
            connect(peer, &QTcpSocket::disconnected, this, [this] { closedByClient = true; });
            connect(peer, &QTcpSocket::errorOccurred, this, [this] { closedByClient = true; });
            connect(peer, &QTcpSocket::readyRead, this, [this, peer] {
                // A request may arrive in pieces, so the check is on everything received so far:
                // after "abc.de\r" the server goes on waiting, and the "\n" completes the line.
                received += peer->readAll();
                if (!received.endsWith("\r\n") || silent)
                    return;
                peer->write(answer);
                // Closes only after the pending bytes are written, so a long answer still goes out
                // whole.
                peer->disconnectFromHost();
            });
        });
    }
    quint16 port() const { return server.serverPort(); }

private:
    QTcpServer server;
};

// Everything a query reported, in order.
class Reports : public QObject
{
public:
    QByteArray answer;
    // A list rather than a flag: a query that ended twice would give two entries and fail the
    // comparison with a single one.
    QStringList ends;
    std::optional<SocketFault> fault;

    explicit Reports(WhoisQuery& query)
    {
        connect(&query, &WhoisQuery::answerArrived, this, [this](const QByteArray& bytes) {
            // Bytes that arrive after an end fail the test and are not added to the answer.
            QVERIFY(ends.isEmpty());
            answer += bytes;
        });
        connect(&query, &WhoisQuery::answerEnded, this, [this] { ends << QStringLiteral("ended"); });
        connect(&query, &WhoisQuery::answerCut, this, [this] { ends << QStringLiteral("cut"); });
        connect(&query, &WhoisQuery::failed, this, [this](const SocketFault& why) {
            ends << QStringLiteral("failed");
            // Set together with "failed" only, so a test checks ends before it looks into fault.
            fault = why;
        });
    }
};

} // namespace

class TestWhoisQuery : public QObject
{
    Q_OBJECT

    // The connector is real; the resolver answers localhost and fails every
    // other name without asking a name server.
    FakePlatform fakes;

    // Leaves answerLimit at its default; a test that needs another limit or server changes the
    // returned request before it builds the query.
    WhoisRequest requestTo(quint16 port, const QString& domain = QStringLiteral("abc.de"))
    {
        WhoisRequest request;
        request.server = loopback;
        request.port = port;
        request.domain = domain;
        return request;
    }

private Q_SLOTS:
    void initTestCase() { requireEnvironment(Need::PrivateNetwork); }

    void theAnswerComesAsItArrivesAndEnds_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("a domain") << QStringLiteral("abc.de") << QByteArray("abc.de\r\n");
        // Control characters would end the line early or start a second
        // request.
        QTest::newRow("control characters") << QStringLiteral("abc\r\nxyz.com\t\x01.de")
                                            << QByteArray("abcxyz.com.de\r\n");
    }
    void theAnswerComesAsItArrivesAndEnds()
    {
        QFETCH(QString, domain);
        QFETCH(QByteArray, line);
        LoopbackWhoisServer server;
        // 200007 bytes, with a tail that differs from the filling, so a lost end of the answer
        // would show.
        server.answer = QByteArray(200000, 'w') + "\r\nend\r\n";
        EventSocket socket(fakes.connector, fakes.resolver);
        WhoisQuery query(nullptr, socket, requestTo(server.port(), domain));
        Reports reports(query);
        QVERIFY(query.start());
        const QCoro::Task<> running = query.exec();
        QTRY_VERIFY_WITH_TIMEOUT(running.isReady(), 10000);
        QCOMPARE(server.received, line);
        // Exactly one end, and neither "cut" nor "failed" beside it.
        QCOMPARE(reports.ends, QStringList{QStringLiteral("ended")});
        QVERIFY(reports.answer == server.answer);
    }

    void anAnswerBeyondTheLimitIsCut()
    {
        LoopbackWhoisServer server;
        server.answer = QByteArray(300000, 'w');
        EventSocket socket(fakes.connector, fakes.resolver);
        WhoisRequest request = requestTo(server.port());
        // Of the 300000 bytes sent, the query may report the first 100000 and must then end with
        // "cut" instead of "ended".
        request.answerLimit = 100000;
        WhoisQuery query(nullptr, socket, request);
        Reports reports(query);
        QVERIFY(query.start());
        QTRY_COMPARE(reports.ends, QStringList{QStringLiteral("cut")});
        // The cut falls on the exact byte, even if the limit lies in the middle of an arriving
        // block.
        QVERIFY(reports.answer == server.answer.left(100000));
        QTRY_VERIFY(server.closedByClient);
    }

    void aServerOutOfReachFails_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<quint16>("port");
        QTest::addColumn<SocketError>("error");
        QTest::newRow("nothing listens") << loopback << closedPort << SocketError::Refused;
        // The cast matters: a plain 43 would be an int and not match the quint16 column.
        QTest::newRow("unknown server") << QStringLiteral("no.such.server") << quint16(43) << SocketError::HostNotFound;
    }
    void aServerOutOfReachFails()
    {
        QFETCH(QString, server);
        QFETCH(quint16, port);
        QFETCH(SocketError, error);
        EventSocket socket(fakes.connector, fakes.resolver);
        WhoisRequest request = requestTo(port);
        request.server = server;
        WhoisQuery query(nullptr, socket, request);
        Reports reports(query);
        QVERIFY(query.start());
        QTRY_COMPARE(reports.ends, QStringList{QStringLiteral("failed")});
        // The comparison above returns from the test on a mismatch, so fault holds a value here.
        QCOMPARE(reports.fault->error, error);
        QVERIFY(reports.answer.isEmpty());
    }

    // A new lookup drops the query before it: its connection is closed and
    // it reports nothing of the next query on the same socket.
    void aStoppedQueryReportsNothingMore()
    {
        LoopbackWhoisServer silent;
        silent.silent = true;
        LoopbackWhoisServer talker;
        talker.answer = "the answer\r\n";
        // Both queries use this one socket, so signals meant for the second could reach the first
        // if stop() left it connected.
        EventSocket socket(fakes.connector, fakes.resolver);
        WhoisQuery first(nullptr, socket, requestTo(silent.port()));
        Reports firstReports(first);
        QVERIFY(first.start());
        // Waits until the request has arrived, so stop() hits a query that is waiting for its
        // answer.
        QTRY_VERIFY(!silent.received.isEmpty());
        first.stop();
        QTRY_VERIFY(silent.closedByClient);

        WhoisQuery second(nullptr, socket, requestTo(talker.port()));
        Reports secondReports(second);
        QVERIFY(second.start());
        QTRY_COMPARE(secondReports.ends, QStringList{QStringLiteral("ended")});
        QCOMPARE(secondReports.answer, talker.answer);
        // Checked last, after the second query's whole exchange has passed through the shared
        // socket.
        QVERIFY(firstReports.ends.isEmpty());
    }

    // Whatever ends a query, exec() returns, and from the event loop.
    void execReturnsHoweverTheQueryEnds_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("stopped") << QStringLiteral("stop");
        QTest::newRow("socket destroyed") << QStringLiteral("socket");
        QTest::newRow("owner destroyed") << QStringLiteral("owner");
    }
    void execReturnsHoweverTheQueryEnds()
    {
        QFETCH(QString, end);
        LoopbackWhoisServer silent;
        silent.silent = true;
        auto owner = std::make_unique<QObject>();
        // Made with new so that one row can delete the socket while the query on the stack still
        // exists.
        auto* socket = new EventSocket(fakes.connector, fakes.resolver, 0, owner.get());
        WhoisQuery query(owner.get(), *socket, requestTo(silent.port()));
        Reports reports(query);
        QVERIFY(query.start());
        QTRY_VERIFY(!silent.received.isEmpty());
        QCoro::Task<> running = query.exec();
        // The server stays silent, so nothing but the chosen end below can finish the task.
        QVERIFY(!running.isReady());
        if (end == QStringLiteral("stop"))
            query.stop();
        else if (end == QStringLiteral("socket"))
            delete socket;
        else
            owner.reset();
        // Still pending right after the end: exec() must not resume inside stop() or a destructor,
        // but in a later pass of the loop, which the next line waits for.
        QVERIFY(!running.isReady());
        QTRY_VERIFY(running.isReady());
        // None of the three ends counts as an answer's end, so no signal may have come.
        QVERIFY(reports.ends.isEmpty());
        if (end == QStringLiteral("stop"))
            QTRY_VERIFY(silent.closedByClient);
    }
};

int main(int argc, char* argv[])
{
    // Comes before the application object, which is why main() is written out instead of using a
    // QTEST macro.
    enterPrivateNetwork();
    QCoreApplication app(argc, argv);
    // Sends standard paths to test locations, so the user's own settings stay untouched.
    QStandardPaths::setTestModeEnabled(true);
    TestWhoisQuery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_whoisquery.moc"
