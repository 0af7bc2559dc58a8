#include "core/datetimetext.h"
#include "engine/tcp/eventsocket.h"
#include "sockets/frmportlisten.h"
#include "support/environment.h"
#include "support/privatenetwork.h"
#include "support/windowchecks.h"
#include "support/windowfixture.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>
#include <memory>

namespace {

const QHostAddress loopback(QHostAddress::LocalHost);

// The date and time stamp of a log line: the shape of the stamp the program
// writes now, its numbers free (a second may pass in between).
bool isStamp(const QString& text)
{
    QString pattern = QRegularExpression::escape(currentDateTimeText());
    pattern.replace(QRegularExpression(QStringLiteral("\\d+")), QStringLiteral("\\d+"));
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

// How many connections wait in the kernel's accept queue of the TCP socket
// listening on the port (the receive-queue column of a listening socket). A
// socket of both families is listed with the IPv6 sockets.
int acceptQueueLength(quint16 port)
{
    const QByteArray local = QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file{QString::fromLatin1(table)};
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine();
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() > 4 && fields[3] == "0A" && fields[1].endsWith(":" + local))
                return fields[4].split(':').value(1).toInt(nullptr, 16);
        }
    }
    return -1;
}

} // namespace

class TestFrmPortListen : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    FrmPortListen* w = nullptr;

    QLineEdit* port3() const { return child<QLineEdit>(w, QStringLiteral("port3")); }
    QPushButton* button(const char* name) const { return child<QPushButton>(w, QLatin1String(name)); }
    QRadioButton* option(const char* name) const { return child<QRadioButton>(w, QLatin1String(name)); }
    QPlainTextEdit* log() const { return child<QPlainTextEdit>(w, QStringLiteral("txtStatus")); }
    QStringList logLines() const { return log()->toPlainText().split(QLatin1Char('\n')); }

    bool idle() const
    {
        return button("cmdConnect")->isEnabled() && port3()->isEnabled() && !button("cmdDisconnect")->isEnabled();
    }
    bool listening() const
    {
        return !button("cmdConnect")->isEnabled() && !port3()->isEnabled() && button("cmdDisconnect")->isEnabled();
    }

    void typePort(const QString& text)
    {
        port3()->setFocus();
        QTest::keyClick(port3(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(port3(), Qt::Key_Delete);
        QTest::keyClicks(port3(), text);
    }

    // Chooses the protocol and the port and clicks Listen.
    void listenOn(const char* protocol, const QString& port)
    {
        QTest::mouseClick(option(protocol), Qt::LeftButton);
        typePort(port);
        QTest::mouseClick(button("cmdConnect"), Qt::LeftButton);
    }

    static void send(const QByteArray& datagram, quint16 port)
    {
        QUdpSocket sender;
        QCOMPARE(sender.writeDatagram(datagram, loopback, port), qint64(datagram.size()));
    }

private Q_SLOTS:
    void init()
    {
        requireEnvironment(Need::PrivateNetwork);
        f = std::make_unique<WindowFixture>();
        w = f->open<FrmPortListen>(Tool::FrmPortListen);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    void cleanup() { f.reset(); }

    void opensIdleOnTheDefaultPort()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("Port Listener"));
        QCOMPARE(port3()->text(), QStringLiteral("1979"));
        QCOMPARE(port3()->maxLength(), 5);
        QVERIFY(option("optTCP")->isChecked());
        QVERIFY(idle());
        QCOMPARE(w->mainButton(), button("cmdConnect"));
        QVERIFY(log()->isReadOnly());

        QVERIFY(w->layout()->totalMinimumSize().width() <= w->minimumWidth());
        QVERIFY(w->layout()->totalMinimumSize().height() <= w->minimumHeight());
        const QString fault = WindowChecks::fitsAtMinimumSize(w);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const QString clash = WindowChecks::accessibleNamesUnique(w);
        QVERIFY2(clash.isEmpty(), qPrintable(clash));
    }

    void portsThatCannotListen_data()
    {
        QTest::addColumn<QByteArray>("protocol");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("log");
        // "held" stands for a port another socket of this test holds.
        QTest::newRow("TCP port held") << QByteArray("optTCP") << QStringLiteral("held")
                                       << QStringLiteral("The port %1 is already open.");
        QTest::newRow("UDP port held") << QByteArray("optUDP") << QStringLiteral("held")
                                       << QStringLiteral("The port %1 is already open.");
        QTest::newRow("not a number") << QByteArray("optTCP") << QStringLiteral("ab") << QStringLiteral("Error: 13\n   Type mismatch");
        QTest::newRow("beyond 65535") << QByteArray("optUDP") << QStringLiteral("70000")
                                      << QStringLiteral("Error: 10022\n   The port must be a number from 0 to 65535");
    }
    void portsThatCannotListen()
    {
        QFETCH(QByteArray, protocol);
        QFETCH(QString, port);
        QFETCH(QString, log);
        QTcpServer tcpHolder;
        QUdpSocket udpHolder;
        if (port == QLatin1String("held")) {
            QVERIFY(protocol == "optTCP" ? tcpHolder.listen(QHostAddress::AnyIPv4) : udpHolder.bind(QHostAddress::AnyIPv4));
            port = QString::number(protocol == "optTCP" ? tcpHolder.serverPort() : udpHolder.localPort());
            log = log.arg(port);
        }
        listenOn(protocol.constData(), port);
        QTRY_COMPARE(this->log()->toPlainText(), log);
        QVERIFY(idle());
        QVERIFY(f->dialogs.messages.isEmpty());
    }

    void anEmptyPortIsAskedFor()
    {
        listenOn("optTCP", QStringLiteral("ab"));
        QTRY_VERIFY(!log()->toPlainText().isEmpty());
        const QString failure = log()->toPlainText();

        typePort(QString());
        QTest::keyClick(port3(), Qt::Key_Return);
        QCOMPARE(f->dialogs.messages.size(), 1);
        QCOMPARE(f->dialogs.messages[0].text, QStringLiteral("Please Enter A Port Number"));
        QCOMPARE(f->dialogs.messages[0].title, QStringLiteral("Halvix"));
        QCOMPARE(f->dialogs.messages[0].icon, MessageIcon::Critical);
        QCOMPARE(f->dialogs.messages[0].buttons, MessageButtons::Ok);
        QVERIFY(idle());
        QCOMPARE(log()->toPlainText(), failure);
    }

    void tcpRequestsAreLoggedAndTurnedAway()
    {
        // Enter in the port box listens on the default port.
        port3()->setFocus();
        QTest::keyClick(port3(), Qt::Key_Return);
        QTRY_VERIFY(listening());
        QVERIFY(option("optTCP")->isEnabled() && option("optUDP")->isEnabled());

        for (int i = 0; i < 2; ++i) {
            QTcpSocket client;
            QSignalSpy closed(&client, &QTcpSocket::disconnected);
            client.connectToHost(loopback, 1979);
            QVERIFY(client.waitForConnected(5000));
            client.write("data that nobody reads");
            QTRY_COMPARE(closed.count(), 1);
        }
        QTRY_COMPARE(logLines().size(), 3);
        const QStringList lines = logLines();
        QCOMPARE(lines[0], QString());
        for (const QString& line : lines.mid(1)) {
            QVERIFY2(line.startsWith(QLatin1String("Connection - ")), qPrintable(line));
            QVERIFY2(isStamp(line.mid(13)), qPrintable(line));
        }
        QCOMPARE(acceptQueueLength(1979), 0);
        QVERIFY(listening());
    }

    void datagramsAreLoggedOnOneLine_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QString>("shown");
        QTest::newRow("hello") << QByteArray("hello") << QStringLiteral("hello");
        QTest::newRow("controls and UTF-8") << QByteArray("\0a\x1b[2J\rM\xc3\xbcller\n", 15)
                                            << QStringLiteral("\u2400a\u241b[2J\u240dMüller\u240a");
    }
    void datagramsAreLoggedOnOneLine()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(QString, shown);
        listenOn("optUDP", QStringLiteral("1979"));
        QVERIFY(listening());
        send(datagram, 1979);
        QTRY_COMPARE(logLines().size(), 2);
        const QString line = logLines().at(1);
        const QString prefix = QStringLiteral(" - ") + shown + QStringLiteral(" - ");
        QVERIFY2(line.startsWith(prefix), qPrintable(line));
        QVERIFY2(isStamp(line.mid(prefix.size())), qPrintable(line));
    }

    // One listening socket takes IPv6 and IPv4 callers alike; the socket
    // names an IPv4 caller in IPv4 text.
    void logsCallersOfBothFamilies_data()
    {
        QTest::addColumn<QByteArray>("protocol");
        QTest::newRow("TCP") << QByteArray("optTCP");
        QTest::newRow("UDP") << QByteArray("optUDP");
    }
    void logsCallersOfBothFamilies()
    {
        QFETCH(QByteArray, protocol);
        listenOn(protocol.constData(), QStringLiteral("1979"));
        QVERIFY(listening());
        auto* ws1 = child<EventSocket>(w, QStringLiteral("ws1"));
        QStringList callers;
        const auto note = [&] { callers << ws1->RemoteHost(); };
        connect(ws1, &EventSocket::ConnectionRequest, this, note);
        connect(ws1, &EventSocket::DataArrival, this, note);

        const QHostAddress from[] = {QHostAddress(QHostAddress::LocalHostIPv6), QHostAddress(QHostAddress::LocalHost)};
        for (const QHostAddress& address : from) {
            if (protocol == "optTCP") {
                QTcpSocket client;
                QSignalSpy closed(&client, &QTcpSocket::disconnected);
                client.connectToHost(address, 1979);
                QVERIFY(client.waitForConnected(5000));
                QTRY_COMPARE(closed.count(), 1);
            } else {
                QUdpSocket sender;
                QCOMPARE(sender.writeDatagram("from " + address.toString().toLatin1(), address, 1979),
                         qint64(5 + address.toString().size()));
            }
            QTRY_COMPARE(callers.size(), int(&address - from) + 1);
        }
        QCOMPARE(callers, (QStringList{QStringLiteral("::1"), QStringLiteral("127.0.0.1")}));
        // The log takes its lines on the next pass of the event loop.
        QTRY_COMPARE(logLines().size(), 3);
        const QStringList lines = logLines();
        if (protocol == "optTCP") {
            QVERIFY(lines[1].startsWith(QLatin1String("Connection - ")));
            QVERIFY(lines[2].startsWith(QLatin1String("Connection - ")));
        } else {
            QVERIFY(lines[1].startsWith(QLatin1String(" - from ::1 - ")));
            QVERIFY(lines[2].startsWith(QLatin1String(" - from 127.0.0.1 - ")));
        }
        if (protocol == "optTCP")
            QCOMPARE(acceptQueueLength(1979), 0);
        QVERIFY(listening());
    }

    void stopKeepsTheLogAndListenStartsAnew()
    {
        listenOn("optTCP", QStringLiteral("2001"));
        QVERIFY(listening());
        // A protocol chosen while listening counts from the next Listen.
        QTest::mouseClick(option("optUDP"), Qt::LeftButton);
        QTcpSocket client;
        client.connectToHost(loopback, 2001);
        QTRY_COMPARE(logLines().size(), 2);

        QTest::mouseClick(button("cmdDisconnect"), Qt::LeftButton);
        QVERIFY(idle());
        QCOMPARE(logLines().size(), 2);

        QTest::mouseClick(button("cmdConnect"), Qt::LeftButton);
        QVERIFY(listening());
        QCOMPARE(log()->toPlainText(), QString());
        send("again", 2001);
        QTRY_COMPARE(logLines().size(), 2);
        QVERIFY(logLines().at(1).startsWith(QLatin1String(" - again - ")));
    }

    void theLogKeepsTheNewestLines()
    {
        listenOn("optUDP", QStringLiteral("1979"));
        QSignalSpy arrived(child<EventSocket>(w, QStringLiteral("ws1")), &EventSocket::DataArrival);
        const int count = FrmPortListen::maxLogLines + 50;
        QUdpSocket sender;
        // In bursts the receive buffer holds whole, so that none is lost.
        for (int i = 0; i < count; ++i) {
            sender.writeDatagram(QByteArray::number(i), loopback, 1979);
            if (i % 50 == 49)
                QTRY_COMPARE(arrived.count(), i + 1);
        }
        QTRY_COMPARE(arrived.count(), count);
        QTRY_VERIFY(logLines().last().startsWith(QStringLiteral(" - %1 - ").arg(count - 1)));
        QCOMPARE(log()->blockCount(), FrmPortListen::maxLogLines);
        QVERIFY(logLines().first().startsWith(QStringLiteral(" - %1 - ").arg(count - FrmPortListen::maxLogLines)));
    }
};

HALVIX_PRIVATE_NETWORK_MAIN(TestFrmPortListen)

#include "tst_frmportlisten.moc"
