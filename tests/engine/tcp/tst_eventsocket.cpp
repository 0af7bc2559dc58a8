#include "engine/tcp/eventsocket.h"
#include "support/environment.h"
#include "support/fakeplatform.h"
#include "support/privatenetwork.h"

#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>
#include <functional>
#include <sys/socket.h>

namespace {

const QString loopback = QStringLiteral("127.0.0.1");
const QString loopback6 = QStringLiteral("::1");
// A link-local address the test gives lo, reached through lo alone.
const QString linkLocal = QStringLiteral("fe80::5");

// A port on 127.0.0.1 that refuses: free in the private namespace.
constexpr quint16 closedPort = 5;
constexpr quint16 droppedPort = 9;
constexpr quint16 selfPort = 40000;

SocketFault faultOf(const QSignalSpy& failed, qsizetype event)
{
    return failed.at(event).at(1).value<SocketFault>();
}

} // namespace

class TestEventSocket : public QObject
{
    Q_OBJECT

    QTcpServer server;
    // On ::1 alone, and on the link-local address of lo.
    QTcpServer server6;
    QTcpServer linkLocalServer;
    // The connector is real; the resolver answers localhost and fails every
    // other name without asking a name server.
    FakePlatform fakes;

private Q_SLOTS:
    void initTestCase()
    {
        requireEnvironment(Need::PrivateNetwork);
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QVERIFY(server6.listen(QHostAddress::LocalHostIPv6));
        QProcess ip;
        ip.start(QStringLiteral("ip"), {QStringLiteral("-6"), QStringLiteral("addr"), QStringLiteral("add"),
                                        linkLocal + QStringLiteral("/64"), QStringLiteral("dev"), QStringLiteral("lo"),
                                        QStringLiteral("nodad")});
        if (ip.waitForFinished(10000) && ip.exitStatus() == QProcess::NormalExit && ip.exitCode() == 0)
            linkLocalServer.listen(QHostAddress(linkLocal + QStringLiteral("%lo")));
        fakes.resolver.hosts.insert(QStringLiteral("v6only"), {loopback6});
        // The resolver gives IPv6 first; IPv4 is tried first all the same.
        fakes.resolver.hosts.insert(QStringLiteral("dualstack"), {loopback6, loopback});
    }

    // Over IPv6 when the host is an IPv6 literal, or a name with no IPv4
    // address; a name with both connects over IPv4 as before.
    void connectsOverIpv6_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("connects");
        QTest::addColumn<SocketError>("error");
        const SocketError none = SocketError::SocketFailure;
        // Ports by the server that listens on them.
        QTest::newRow("IPv6 literal") << loopback6 << "server6" << true << none;
        QTest::newRow("IPv6 literal, IPv4 port") << loopback6 << "server" << false << SocketError::Refused;
        QTest::newRow("IPv6 literal, long form") << "0:0:0:0:0:0:0:1" << "server6" << true << none;
        QTest::newRow("name with IPv6 alone") << "v6only" << "server6" << true << none;
        QTest::newRow("name with both, IPv4 port") << "dualstack" << "server" << true << none;
        QTest::newRow("name with both, IPv6 port") << "dualstack" << "server6" << false << SocketError::Refused;
        // The zone names the interface: without it the address is no
        // destination at all.
        QTest::newRow("link-local with its zone") << linkLocal + "%lo" << "linkLocalServer" << true << none;
        QTest::newRow("link-local without a zone") << linkLocal << "linkLocalServer" << false << none;
        QTest::newRow("IPv6 unreachable") << "2001:db8::1" << "server6" << false << SocketError::NetworkUnreachable;
    }
    void connectsOverIpv6()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(bool, connects);
        QFETCH(SocketError, error);
        if (port == QLatin1String("linkLocalServer") && !linkLocalServer.isListening())
            QSKIP("lo cannot take a link-local address here");
        const quint16 number = port == QLatin1String("server") ? server.serverPort()
                             : port == QLatin1String("server6") ? server6.serverPort()
                                                                 : linkLocalServer.serverPort();

        EventSocket socket(fakes.connector, fakes.resolver);
        QSignalSpy connected(&socket, &EventSocket::Connected);
        QSignalSpy failed(&socket, &EventSocket::Error);
        QVERIFY(socket.Connect(host, number));
        QTRY_COMPARE_WITH_TIMEOUT(connected.count() + failed.count(), 1, EpollConnector::connectTimeLimit + 2000);
        if (connects) {
            QCOMPARE(connected.count(), 1);
            QVERIFY(socket.LocalPort() > 0);
            QVERIFY(socket.SendData(QStringLiteral("x")));
        } else {
            QCOMPARE(failed.count(), 1);
            const SocketFault fault = faultOf(failed, 0);
            QVERIFY2(fault.error == error, qPrintable(fault.detail));
            QVERIFY(!fault.detail.isEmpty());
        }
        QCOMPARE(socket.RemoteHost(), host);
    }

    // A socket the connector keeps after a refusal serves the next connect
    // of its own family only.
    void refusalsOfOneFamilyServeTheOther()
    {
        const QString hosts[] = {loopback, loopback6, loopback};
        for (const QString& refusing : hosts) {
            const QString other = refusing == loopback ? loopback6 : loopback;
            const quint16 open = other == loopback ? server.serverPort() : server6.serverPort();
            EventSocket socket(fakes.connector, fakes.resolver);
            QSignalSpy connected(&socket, &EventSocket::Connected);
            QSignalSpy failed(&socket, &EventSocket::Error);
            QVERIFY(socket.Connect(refusing, closedPort));
            QTRY_COMPARE(failed.count(), 1);
            QCOMPARE(faultOf(failed, 0).error, SocketError::Refused);
            socket.Close();
            QVERIFY(socket.Connect(other, open));
            QTRY_COMPARE(connected.count() + failed.count(), 2);
            QVERIFY2(connected.count() == 1, qPrintable(faultOf(failed, failed.count() - 1).detail));
        }
    }

    void attemptEndsInOneEvent_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("connects");
        QTest::addColumn<SocketError>("error");
        // The system's own words come with what the network reported; a
        // fault the socket found itself has none.
        QTest::addColumn<bool>("inTheSystemsWords");

        const SocketError none = SocketError::SocketFailure;
        QTest::newRow("listening port") << loopback << int(server.serverPort()) << true << none << false;
        QTest::newRow("closed port") << loopback << int(closedPort) << false << SocketError::Refused << true;
        QTest::newRow("no answer") << loopback << int(droppedPort) << false << SocketError::TimedOut << true;
        QTest::newRow("no route") << QStringLiteral("10.200.0.1") << 80 << false << SocketError::NetworkUnreachable
                                  << true;
        QTest::newRow("connected to itself") << loopback << int(selfPort) << false << SocketError::Refused << true;
        QTest::newRow("port out of range") << loopback << 70000 << false << SocketError::RemotePortOutOfRange
                                           << false;
        // A name is looked up through the resolver, then connected as an
        // address.
        QTest::newRow("host name") << QStringLiteral("localhost") << int(server.serverPort()) << true << none
                                   << false;
        QTest::newRow("host name, closed port") << QStringLiteral("localhost") << int(closedPort) << false
                                                << SocketError::Refused << true;
        QTest::newRow("unknown host name") << QStringLiteral("no.such.host") << int(server.serverPort()) << false
                                           << SocketError::HostNotFound << false;
        // Digits and dots that make no address are never sent to a name
        // server: they fail as an unknown host.
        QTest::newRow("not an address") << QStringLiteral("256.1.1.1") << int(server.serverPort()) << false
                                        << SocketError::HostNotFound << false;
    }
    void attemptEndsInOneEvent()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, connects);
        QFETCH(SocketError, error);
        QFETCH(bool, inTheSystemsWords);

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
            QVERIFY(socket.Connect(host, port));
            QCOMPARE(connected.count() + failed.count(), attempt - 1); // never inside the call
            QTRY_COMPARE_WITH_TIMEOUT(connected.count() + failed.count(), attempt,
                                      EpollConnector::connectTimeLimit + 2000);
        }
        if (connects) {
            QCOMPARE(connected.count(), 2);
            QCOMPARE(connected.at(1).at(0).toInt(), 7);
            QCOMPARE(socket.State(), SocketState::Connected);
        } else {
            QCOMPARE(failed.count(), 2);
            QCOMPARE(failed.at(1).at(0).toInt(), 7);
            const SocketFault fault = faultOf(failed, 1);
            QVERIFY2(fault.error == error, qPrintable(fault.detail));
            QCOMPARE(faultOf(failed, 0).error, error);
            QCOMPARE(!fault.detail.isEmpty(), inTheSystemsWords);
            // The fake resolver knows localhost alone: every other name is
            // not found, rather than a name server failing.
            if (error == SocketError::HostNotFound)
                QCOMPARE(fault.lookup, LookupError::HostNotFound);
            QCOMPARE(socket.State(), SocketState::Error);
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
        QVERIFY(socket.Connect(host, port));
        socket.Close();
        QVERIFY(socket.Connect(loopback, server.serverPort()));
        QTRY_COMPARE(connected.count(), 1);
        QCOMPARE(failed.count(), 0);
        // Connect needs a closed socket.
        const Result<void, SocketFault> again = socket.Connect();
        QVERIFY(!again);
        QCOMPARE(again.error().error, SocketError::WrongState);
        QCOMPARE(failed.count(), 0);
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
        QVERIFY(socket.Connect(loopback, closedPort));
        QTRY_COMPARE(failed.count(), 1);
        socket.Close();
        QVERIFY(socket.Connect(loopback, talker.serverPort()));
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
        QVERIFY(socket.Connect(loopback, talker.serverPort()));
        QTRY_COMPARE_WITH_TIMEOUT(closed.count() + failed.count(), 1, 20000);
        const QByteArray received = socket.GetBytes();
        if (cut) {
            QCOMPARE(faultOf(failed, 0).error, SocketError::ReceiveLimitReached);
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
        QVERIFY(listener.Listen());
        QCOMPARE(listener.State(), SocketState::Listening);
        QVERIFY(listener.LocalPort() > 0);

        QSignalSpy requests(&listener, &EventSocket::ConnectionRequest);
        QTcpSocket client;
        client.connectToHost(loopback, quint16(listener.LocalPort()));
        QTRY_COMPARE(requests.count(), 1);
        QCOMPARE(requests.at(0).at(0).toInt(), 3);

        EventSocket second(fakes.connector, fakes.resolver);
        second.setLocalPort(listener.LocalPort());
        const Result<void, SocketFault> busy = second.Listen();
        QVERIFY2(!busy, "a second listener on a busy port");
        QCOMPARE(busy.error().error, SocketError::AddressInUse);
        QVERIFY(!busy.error().detail.isEmpty());
        QCOMPARE(second.State(), SocketState::Closed);
    }

    // What an operation refuses at once is its result; no Error event
    // follows.
    void callsRefuseWithTheirFault_data()
    {
        using Call = std::function<Result<void, SocketFault>(EventSocket&)>;
        QTest::addColumn<Call>("call");
        QTest::addColumn<SocketError>("error");

        // Should the listening itself fail, the call after it succeeds and
        // the row fails.
        const auto listening = [](SocketProtocol protocol, Call then) {
            return Call([protocol, then](EventSocket& socket) {
                (void)socket.setProtocol(protocol);
                (void)socket.Listen();
                return then(socket);
            });
        };
        QTest::newRow("listen on port -1") << Call([](EventSocket& socket) {
            socket.setLocalPort(-1);
            return socket.Listen();
        }) << SocketError::LocalPortOutOfRange;
        QTest::newRow("listen on port 65536") << Call([](EventSocket& socket) {
            socket.setLocalPort(65536);
            return socket.Listen();
        }) << SocketError::LocalPortOutOfRange;
        QTest::newRow("listen twice") << listening(SocketProtocol::Tcp, &EventSocket::Listen)
                                      << SocketError::WrongState;
        QTest::newRow("connect while listening")
            << listening(SocketProtocol::Tcp, [](EventSocket& socket) { return socket.Connect(loopback, 1); })
            << SocketError::WrongState;
        QTest::newRow("another protocol while open")
            << listening(SocketProtocol::Udp,
                         [](EventSocket& socket) { return socket.setProtocol(SocketProtocol::Tcp); })
            << SocketError::WrongState;
        QTest::newRow("send without a connection")
            << Call([](EventSocket& socket) { return socket.SendData(QStringLiteral("x")); })
            << SocketError::WrongState;
        QTest::newRow("datagram to a name") << Call([](EventSocket& socket) {
            (void)socket.setProtocol(SocketProtocol::Udp);
            (void)socket.Connect(QStringLiteral("localhost"), 9);
            return socket.SendData(QStringLiteral("x"));
        }) << SocketError::NoDatagramDestination;
        QTest::newRow("datagram to port 0") << Call([](EventSocket& socket) {
            (void)socket.setProtocol(SocketProtocol::Udp);
            (void)socket.Connect(loopback, 0);
            return socket.SendData(QStringLiteral("x"));
        }) << SocketError::NoDatagramDestination;
    }
    void callsRefuseWithTheirFault()
    {
        using Call = std::function<Result<void, SocketFault>(EventSocket&)>;
        QFETCH(Call, call);
        QFETCH(SocketError, error);
        EventSocket socket(fakes.connector, fakes.resolver);
        QSignalSpy failed(&socket, &EventSocket::Error);
        const Result<void, SocketFault> result = call(socket);
        QVERIFY(!result);
        QCOMPARE(result.error().error, error);
        QCOMPARE(result.error().detail, QString());
        QTest::qWait(50);
        QCOMPARE(failed.count(), 0);
    }

    // One listening socket takes both families; an IPv4 peer is shown in
    // IPv4 text, never as an IPv4-mapped IPv6 address.
    void bothFamiliesReachOneListener_data()
    {
        QTest::addColumn<SocketProtocol>("protocol");
        QTest::newRow("TCP") << SocketProtocol::Tcp;
        QTest::newRow("UDP") << SocketProtocol::Udp;
    }
    void bothFamiliesReachOneListener()
    {
        QFETCH(SocketProtocol, protocol);
        EventSocket listener(fakes.connector, fakes.resolver);
        QVERIFY(listener.setProtocol(protocol));
        QVERIFY(listener.Listen());
        const auto port = quint16(listener.LocalPort());
        QStringList peers;
        const auto note = [&] {
            peers << listener.RemoteHost() + QLatin1Char(' ') + QString::number(listener.RemotePort());
        };
        connect(&listener, &EventSocket::ConnectionRequest, this, note);
        connect(&listener, &EventSocket::DataArrival, this, note);

        QStringList expected;
        const QHostAddress peerAddresses[] = {QHostAddress(QHostAddress::LocalHostIPv6),
                                              QHostAddress(QHostAddress::LocalHost)};
        for (const QHostAddress& from : peerAddresses) {
            if (protocol == SocketProtocol::Tcp) {
                QTcpSocket client;
                QVERIFY(client.bind(from));
                client.connectToHost(from, port);
                QVERIFY(client.waitForConnected(5000));
                expected << from.toString() + QLatin1Char(' ') + QString::number(client.localPort());
            } else {
                QUdpSocket client;
                QVERIFY(client.bind(from));
                QCOMPARE(client.writeDatagram("x", from, port), qint64(1));
                expected << from.toString() + QLatin1Char(' ') + QString::number(client.localPort());
            }
            QTRY_COMPARE(peers.size(), expected.size());
        }
        QCOMPARE(peers, expected);
    }

    // Another program holding the port for IPv6 alone leaves IPv4 to the
    // listener, as before there was IPv6.
    void aPortHeldForIpv6AloneListensOnIpv4_data() { bothFamiliesReachOneListener_data(); }
    void aPortHeldForIpv6AloneListensOnIpv4()
    {
        QFETCH(SocketProtocol, protocol);
        QTcpServer tcpHolder;
        QUdpSocket udpHolder;
        const bool held = protocol == SocketProtocol::Tcp ? tcpHolder.listen(QHostAddress::AnyIPv6)
                                                          : udpHolder.bind(QHostAddress::AnyIPv6);
        QVERIFY(held);
        const quint16 port = protocol == SocketProtocol::Tcp ? tcpHolder.serverPort() : udpHolder.localPort();
        EventSocket listener(fakes.connector, fakes.resolver);
        QVERIFY(listener.setProtocol(protocol));
        listener.setLocalPort(port);
        QVERIFY(listener.Listen());
        QCOMPARE(listener.LocalPort(), int(port));
        QSignalSpy requests(&listener, &EventSocket::ConnectionRequest);
        QSignalSpy arrived(&listener, &EventSocket::DataArrival);
        QTcpSocket client;
        QUdpSocket sender;
        if (protocol == SocketProtocol::Tcp) {
            client.connectToHost(QHostAddress::LocalHost, port);
            QVERIFY(client.waitForConnected(5000));
        } else {
            QCOMPARE(sender.writeDatagram("x", QHostAddress::LocalHost, port), qint64(1));
        }
        QTRY_COMPARE(requests.count() + arrived.count(), 1);
        QCOMPARE(listener.RemoteHost(), loopback);
    }

    void datagramsGoToAnIpv6Literal()
    {
        QUdpSocket receiver;
        QVERIFY(receiver.bind(QHostAddress::LocalHostIPv6));
        EventSocket sender(fakes.connector, fakes.resolver);
        QVERIFY(sender.setProtocol(SocketProtocol::Udp));
        QVERIFY(sender.Connect(loopback6, receiver.localPort()));
        QVERIFY(sender.SendData(QStringLiteral("ping")));
        QTRY_VERIFY(receiver.hasPendingDatagrams());
        QCOMPARE(receiver.receiveDatagram().data(), QByteArray("ping"));
    }

    void datagramsArriveWithTheirSender()
    {
        EventSocket listener(fakes.connector, fakes.resolver, 4);
        QVERIFY(listener.setProtocol(SocketProtocol::Udp));
        QVERIFY(listener.Listen());
        QCOMPARE(listener.State(), SocketState::Open);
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
        QTest::addColumn<SocketProtocol>("protocol");
        QTest::newRow("TCP requests") << SocketProtocol::Tcp;
        QTest::newRow("UDP datagrams") << SocketProtocol::Udp;
    }
    void aHandlerClosesTheListenerMidBurst()
    {
        QFETCH(SocketProtocol, protocol);
        EventSocket listener(fakes.connector, fakes.resolver);
        QVERIFY(listener.setProtocol(protocol));
        QVERIFY(listener.Listen());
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
            if (protocol == SocketProtocol::Tcp) {
                client.connectToHost(loopback, port);
                QVERIFY(client.waitForConnected(5000));
            } else {
                sender.writeDatagram("x", QHostAddress::LocalHost, port);
            }
        }
        QTRY_COMPARE(events, 1);
        QCOMPARE(listener.State(), SocketState::Closed);
        listener.setLocalPort(port);
        QVERIFY(listener.Listen());
        QCOMPARE(listener.LocalPort(), int(port));
        QCOMPARE(events, 1);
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
