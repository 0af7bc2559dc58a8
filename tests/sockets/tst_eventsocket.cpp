#include "core/runtimeerror.h"
#include "sockets/eventsocket.h"
#include "sockets/eventsocketarray.h"
#include "support/environment.h"
#include "support/fakeplatform.h"
#include "support/privatenetwork.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>
#include <sys/socket.h>

namespace {

const QString loopback = QStringLiteral("127.0.0.1");

// A port on 127.0.0.1 that refuses: free in the private namespace.
constexpr quint16 closedPort = 5;
constexpr quint16 droppedPort = 9;
constexpr quint16 selfPort = 40000;

} // namespace

class TestEventSocket : public QObject
{
    Q_OBJECT

    QTcpServer server;
    // The connector is real; the resolver answers localhost and fails every
    // other name without asking a name server.
    FakePlatform fakes;

private Q_SLOTS:
    void initTestCase()
    {
        requireEnvironment(Need::PrivateNetwork);
        QVERIFY(server.listen(QHostAddress::LocalHost));
    }

    void attemptEndsInOneEvent_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("error"); // 0: Connected

        QTest::newRow("listening port") << loopback << int(server.serverPort()) << 0;
        QTest::newRow("closed port") << loopback << int(closedPort) << int(EventSocket::sckConnectionRefused);
        QTest::newRow("no answer") << loopback << int(droppedPort) << int(EventSocket::sckTimedOut);
        QTest::newRow("no route") << QStringLiteral("10.200.0.1") << 80 << int(EventSocket::sckNetworkUnreachable);
        QTest::newRow("connected to itself") << loopback << int(selfPort) << int(EventSocket::sckConnectionRefused);
        QTest::newRow("port out of range") << loopback << 70000 << int(EventSocket::sckAddressNotAvailable);
        // A name is looked up through the resolver, then connected as an
        // address.
        QTest::newRow("host name") << QStringLiteral("localhost") << int(server.serverPort()) << 0;
        QTest::newRow("host name, closed port") << QStringLiteral("localhost") << int(closedPort)
                                                << int(EventSocket::sckConnectionRefused);
        QTest::newRow("unknown host name") << QStringLiteral("no.such.host") << int(server.serverPort())
                                           << int(EventSocket::sckHostNotFound);
        // Digits and dots that make no address are never sent to a name
        // server: they fail as an unknown host.
        QTest::newRow("not an address") << QStringLiteral("256.1.1.1") << int(server.serverPort())
                                        << int(EventSocket::sckHostNotFound);
    }
    void attemptEndsInOneEvent()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(int, error);

        if (port == droppedPort) {
            const QString reason = dropOutgoingTcp(droppedPort);
            if (!reason.isEmpty())
                QSKIP(qPrintable(reason));
        }
        const QString portRange = QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range");
        if (port == selfPort) {
            // With one local port to choose from, a connect to that very port
            // meets itself (simultaneous open): a plain Qt socket connects.
            QVERIFY(writeNetworkSetting(portRange, "40000 40000"));
            QTcpSocket plain;
            plain.connectToHost(loopback, selfPort);
            QVERIFY(plain.waitForConnected(2000));
            QCOMPARE(plain.localPort(), plain.peerPort());
            // Reset, so that the one local port is free again at once.
            const linger reset{1, 0};
            setsockopt(int(plain.socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        }
        const auto restoreRange = qScopeGuard([&] {
            if (port == selfPort)
                writeNetworkSetting(portRange, "32768 60999");
        });

        EventSocket socket(fakes.connector, fakes.resolver, 7);
        QSignalSpy connected(&socket, &EventSocket::Connected);
        QSignalSpy failed(&socket, &EventSocket::Error);
        // The same member twice: the second attempt gets its own one event
        // and nothing of the first.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            socket.Close();
            socket.Connect(host, port);
            QCOMPARE(connected.count() + failed.count(), attempt - 1); // never inside the call
            QTRY_COMPARE_WITH_TIMEOUT(connected.count() + failed.count(), attempt,
                                      EpollConnector::connectTimeLimit + 2000);
        }
        if (error == 0) {
            QCOMPARE(connected.count(), 2);
            QCOMPARE(connected.at(1).at(0).toInt(), 7);
            QCOMPARE(socket.State(), qint16(EventSocket::sckConnected));
        } else {
            QCOMPARE(failed.count(), 2);
            QCOMPARE(failed.at(1).at(0).toInt(), 7);
            QVERIFY2(failed.at(1).at(1).toInt() == error, qPrintable(failed.at(1).at(2).toString()));
            QCOMPARE(failed.at(0).at(1).toInt(), error);
            QVERIFY(!failed.at(1).at(2).toString().isEmpty());
        }
        QCOMPARE(socket.RemotePort(), port);
    }

    void closeDropsWhatTheAttemptLeftQueued_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        // Loopback settles a refusal inside connect(); no route fails the
        // connect() call itself.
        QTest::newRow("refused") << loopback << int(closedPort);
        QTest::newRow("no route") << QStringLiteral("10.200.0.1") << 80;
    }
    void closeDropsWhatTheAttemptLeftQueued()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        EventSocket socket(fakes.connector, fakes.resolver);
        QSignalSpy connected(&socket, &EventSocket::Connected);
        QSignalSpy failed(&socket, &EventSocket::Error);
        // The failure is known at once but not yet raised; Close comes first.
        socket.Connect(host, port);
        socket.Close();
        socket.Connect(loopback, server.serverPort());
        QTRY_COMPARE(connected.count(), 1);
        QCOMPARE(failed.count(), 0);
        // Connect needs a closed socket.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, socket.Connect());
    }

    void dataArrivesBeforeClose()
    {
        QTcpServer talker;
        QVERIFY(talker.listen(QHostAddress::LocalHost));
        const QByteArray text(100000, 'x');
        connect(&talker, &QTcpServer::newConnection, this, [&] {
            QTcpSocket* peer = talker.nextPendingConnection();
            peer->write(text);
            peer->disconnectFromHost();
        });

        EventSocket socket(fakes.connector, fakes.resolver, 2);
        QStringList events;
        QString received;
        connect(&socket, &EventSocket::DataArrival, this, [&](int index, qint64 bytes) {
            QCOMPARE(index, 2);
            QVERIFY(bytes > 0);
            events << QStringLiteral("data");
            received += socket.GetData();
        });
        connect(&socket, &EventSocket::Closed, this, [&](int index) {
            QCOMPARE(index, 2);
            events << QStringLiteral("close");
        });
        // A refusal first: its socket is kept and reused for the next
        // connect, which must then carry data like a new one.
        QSignalSpy failed(&socket, &EventSocket::Error);
        socket.Connect(loopback, closedPort);
        QTRY_COMPARE(failed.count(), 1);
        socket.Close();
        socket.Connect(loopback, talker.serverPort());
        QTRY_VERIFY(events.contains(QStringLiteral("close")));
        QCOMPARE(events.count(QStringLiteral("close")), 1);
        QCOMPARE(events.last(), QStringLiteral("close"));
        QCOMPARE(received.toLatin1(), text);
    }

    void aReceiveLimitCutsTheConnection_data()
    {
        QTest::addColumn<qint64>("sent");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("cut");
        QTest::newRow("no limit") << qint64(300000) << qint64(0) << false;
        QTest::newRow("exactly the limit") << qint64(300000) << qint64(300000) << false;
        QTest::newRow("one byte more") << qint64(300001) << qint64(300000) << true;
        QTest::newRow("far more") << qint64(30'000'000) << qint64(1'000'000) << true;
    }
    void aReceiveLimitCutsTheConnection()
    {
        QFETCH(qint64, sent);
        QFETCH(qint64, limit);
        QFETCH(bool, cut);
        QTcpServer talker;
        QVERIFY(talker.listen(QHostAddress::LocalHost));
        QByteArray text(sent, Qt::Uninitialized);
        for (qint64 i = 0; i < sent; ++i)
            text[i] = char('a' + i % 26);
        bool peerSawTheEnd = false;
        connect(&talker, &QTcpServer::newConnection, this, [&] {
            QTcpSocket* peer = talker.nextPendingConnection();
            connect(peer, &QTcpSocket::errorOccurred, this, [&] { peerSawTheEnd = true; });
            peer->write(text);
            if (!cut)
                peer->disconnectFromHost();
        });

        EventSocket socket(fakes.connector, fakes.resolver);
        socket.setReceiveLimit(limit);
        QSignalSpy arrived(&socket, &EventSocket::DataArrival);
        QSignalSpy closed(&socket, &EventSocket::Closed);
        QSignalSpy failed(&socket, &EventSocket::Error);
        // Nobody fetches the bytes while they come: what the socket holds
        // stays within the limit all the same.
        socket.Connect(loopback, talker.serverPort());
        QTRY_COMPARE_WITH_TIMEOUT(closed.count() + failed.count(), 1, 20000);
        const QByteArray received = socket.GetBytes();
        if (cut) {
            QCOMPARE(failed.at(0).at(1).toInt(), int(EventSocket::sckReceiveLimitReached));
            QCOMPARE(received.size(), limit);
            QVERIFY(received == text.left(limit));
            QTRY_VERIFY(peerSawTheEnd);
        } else {
            QCOMPARE(closed.count(), 1);
            QVERIFY(received == text);
        }
        qint64 announced = 0;
        for (const QList<QVariant>& event : std::as_const(arrived))
            announced += event.at(1).toLongLong();
        QCOMPARE(announced, received.size());
    }

    void listeningTakesRequestsAndRefusesABusyPort()
    {
        EventSocket listener(fakes.connector, fakes.resolver, 3);
        listener.setLocalPort(0);
        listener.Listen();
        QCOMPARE(listener.State(), qint16(EventSocket::sckListening));
        QVERIFY(listener.LocalPort() > 0);

        QSignalSpy requests(&listener, &EventSocket::ConnectionRequest);
        QTcpSocket client;
        client.connectToHost(loopback, quint16(listener.LocalPort()));
        QTRY_COMPARE(requests.count(), 1);
        QCOMPARE(requests.at(0).at(0).toInt(), 3);

        EventSocket second(fakes.connector, fakes.resolver);
        second.setLocalPort(listener.LocalPort());
        try {
            second.Listen();
            QFAIL("a second listener on a busy port");
        } catch (const RuntimeError& error) {
            QCOMPARE(error.number(), int(EventSocket::sckAddressInUse));
        }
    }

    void datagramsArriveWithTheirSender()
    {
        EventSocket listener(fakes.connector, fakes.resolver, 4);
        listener.setProtocol(EventSocket::sckUDPProtocol);
        listener.Listen();
        QSignalSpy arrived(&listener, &EventSocket::DataArrival);

        QUdpSocket sender;
        QVERIFY(sender.bind(QHostAddress::LocalHost));
        sender.writeDatagram("ping", QHostAddress::LocalHost, quint16(listener.LocalPort()));
        QTRY_COMPARE(arrived.count(), 1);
        QCOMPARE(arrived.at(0).at(0).toInt(), 4);
        QCOMPARE(arrived.at(0).at(1).toLongLong(), 4);
        QCOMPARE(listener.GetData(), QStringLiteral("ping"));
        QCOMPARE(listener.RemotePort(), int(sender.localPort()));
        QCOMPARE(listener.RemoteHost(), loopback);
    }

    // A handler may close the socket while more requests or datagrams wait
    // behind the one it was told of; those are then dropped, and the socket
    // can listen again on the same port at once.
    void aHandlerClosesTheListenerMidBurst_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::newRow("TCP requests") << int(EventSocket::sckTCPProtocol);
        QTest::newRow("UDP datagrams") << int(EventSocket::sckUDPProtocol);
    }
    void aHandlerClosesTheListenerMidBurst()
    {
        QFETCH(int, protocol);
        EventSocket listener(fakes.connector, fakes.resolver);
        listener.setProtocol(protocol);
        listener.Listen();
        const auto port = quint16(listener.LocalPort());
        int events = 0;
        const auto closeOnFirst = [&] {
            ++events;
            listener.Close();
        };
        connect(&listener, &EventSocket::ConnectionRequest, this, closeOnFirst);
        connect(&listener, &EventSocket::DataArrival, this, closeOnFirst);

        QTcpSocket clients[3];
        QUdpSocket sender;
        for (QTcpSocket& client : clients) {
            if (protocol == EventSocket::sckTCPProtocol) {
                client.connectToHost(loopback, port);
                QVERIFY(client.waitForConnected(5000));
            } else {
                sender.writeDatagram("x", QHostAddress::LocalHost, port);
            }
        }
        QTRY_COMPARE(events, 1);
        QCOMPARE(listener.State(), qint16(EventSocket::sckClosed));
        listener.setLocalPort(port);
        listener.Listen();
        QCOMPARE(listener.LocalPort(), int(port));
        QCOMPARE(events, 1);
    }

    void arrayMembersRaiseEventsWithTheirIndex()
    {
        EventSocketArray array(fakes.connector, fakes.resolver);
        QVERIFY(array.exists(0));
        QSignalSpy connected(&array, &EventSocketArray::Connected);
        QSignalSpy failed(&array, &EventSocketArray::Error);
        array.load(1)->Connect(loopback, closedPort);
        array.load(2)->Connect(loopback, server.serverPort());
        array.load(3)->Connect(loopback, closedPort);
        QTRY_COMPARE(connected.count() + failed.count(), 3);
        QCOMPARE(connected.count(), 1);
        QCOMPARE(connected.at(0).at(0).toInt(), 2);
        QList<int> failedIndexes{failed.at(0).at(0).toInt(), failed.at(1).at(0).toInt()};
        std::sort(failedIndexes.begin(), failedIndexes.end());
        QCOMPARE(failedIndexes, (QList<int>{1, 3}));

        array.unload(2);
        array.unload(9); // passed over
        QVERIFY(!array.exists(2));
        QVERIFY(array.exists(3));
        try {
            array[2];
            QFAIL("a member that was unloaded");
        } catch (const RuntimeError& error) {
            QCOMPARE(error.number(), int(RuntimeError::SubscriptOutOfRange));
        }
    }
};

int main(int argc, char* argv[])
{
    enterPrivateNetwork();
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    TestEventSocket test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_eventsocket.moc"
