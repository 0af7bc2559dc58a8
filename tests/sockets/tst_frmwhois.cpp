/*
 * Tests the window that asks a whois server and a DNS server about one domain with a single click.
 * Each test gets two local whois servers, one for .tr names and one for the rest, and a scripted
 * DNS responder; a real dnsmasq, started once for the whole run, serves the ordinary MX cases.
 * Name servers and resolver entries are fakes set on the fixture, in most tests before open().
 * lookup() waits for the MX half alone, so whois tests click and then wait for the answer box.
 * Window, responder and servers are rebuilt between tests, dnsmasq is not.
 */
#include "support/dnsmessages.h"
#include "engine/tcp/eventsocket.h"
#include "sockets/frmwhois.h"
#include "engine/dns/mxcodec.h"
#include "support/environment.h"
#include "support/privatenetwork.h"
#include "support/windowchecks.h"
#include "support/windowfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkDatagram>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace DnsMessages;

namespace {

// dnsmasq on 127.0.0.1:53 of the private namespace, with the MX records the
// tests ask for and no upstream server: nothing it is asked leaves here.
const QString dnsmasqAddress = QStringLiteral("127.0.0.1");
// Each mx-host option is domain, exchanger, preference. plain.test has an address but no MX
// record, which differs from a name dnsmasq does not know at all; the window must treat both as
// having no mail routing.
const QStringList dnsmasqRecords = {
    // dnsmasq answers with the records of one name in the reverse order of
    // its options.
    QStringLiteral("--mx-host=two.test,mx10.two.test,10"),  QStringLiteral("--mx-host=two.test,mx20.two.test,20"),
    QStringLiteral("--mx-host=same.test,second.same.test,5"), QStringLiteral("--mx-host=same.test,first.same.test,5"),
    QStringLiteral("--mx-host=far.test,last.far.test,65535"), QStringLiteral("--address=/plain.test/127.0.0.9"),
};

// Our own DNS server for answers no real server sends. It answers from
// 127.0.0.2:53 and, for a forged answer, from 127.0.0.3:53.
const QHostAddress responderAddress(QStringLiteral("127.0.0.2"));
// A second loopback address on the same port, so that a forged answer differs from a real one in
// its sender's address and not in its port.
const QHostAddress forgerAddress(QStringLiteral("127.0.0.3"));

// Answers each datagram by running the two scripts on it. An unset script sends nothing, and
// neither does one that returns an empty list, so a responder without scripts just records
// queries. The scripts are read when a query arrives and may be set before or after start().
class Responder : public QObject
{
public:
    using Script = std::function<QList<QByteArray>(const QByteArray& query)>;

    // Binds 127.0.0.2 (or the address given) and 127.0.0.3; false when
    // either is taken.
    bool start(const QHostAddress& address = responderAddress)
    {
        // Both sockets are bound even when nothing will be forged. Port 53 is where the window
        // sends its queries, so no free port can stand in for it.
        if (!mSocket.bind(address, 53) || !mForger.bind(forgerAddress, 53))
            return false;
        connect(&mSocket, &QUdpSocket::readyRead, this, [this] {
            // One readyRead may stand for several datagrams, and Qt does not signal again while
            // some are left unread, so the queue is emptied each time.
            while (mSocket.hasPendingDatagrams()) {
                const QNetworkDatagram query = mSocket.receiveDatagram();
                queries << query.data();
                // The forged answer has to be on its way before the real one; otherwise the window
                // could accept the real answer first and the test would prove nothing.
                if (forged) {
                    for (const QByteArray& answer : forged(query.data()))
                        mForger.writeDatagram(answer, query.senderAddress(), quint16(query.senderPort()));
                }
                if (answers) {
                    for (const QByteArray& answer : answers(query.data()))
                        mSocket.writeDatagram(answer, query.senderAddress(), quint16(query.senderPort()));
                }
            }
        });
        return true;
    }

    // Sent first, from another address.
    Script forged;
    // Sent in order from the server's address.
    Script answers;
    // Each query as received, identifier included, in order of arrival.
    QList<QByteArray> queries;

private:
    QUdpSocket mSocket;
    QUdpSocket mForger;
};

// A whois server on a free port of 127.0.0.1 (or the address given): it
// takes one request line and answers with the pieces, one at a time, then
// closes.
class LocalWhoisServer : public QObject
{
public:
    explicit LocalWhoisServer(const QHostAddress& address = QHostAddress(QHostAddress::LocalHost))
    {
        // Without a port argument the system picks a free one, so two servers can run side by
        // side; port() tells the window which.
        mServer.listen(address);
        connect(&mServer, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* client = mServer.nextPendingConnection();
            client->setParent(this);
            connect(client, &QTcpSocket::readyRead, this, [this, client] {
                received += client->readAll();
                // The request may come in several reads, so it is collected until its CR LF. The
                // pieces are taken at this moment, which lets a test set them after construction.
                if (received.endsWith("\r\n"))
                    sendPieces(client, pieces);
            });
        });
    }

    quint16 port() const { return mServer.serverPort(); }

    // The default answer, for tests that need some whois text but not a particular one.
    QList<QByteArray> pieces{"Domain Name: ABC.DE\r\n"};
    QByteArray received;
    // With a size, the answer is this line over and over up to the size,
    // written as fast as the client takes it, instead of the pieces.
    QByteArray floodLine;
    // Above zero this selects the flood, and floodLine must then not be empty, as its length is a
    // divisor.
    qint64 floodSize = 0;
    // Bytes handed to the socket, not bytes the client has read.
    qint64 floodSent = 0;
    // The client ended the connection before the server did.
    bool closedByClient = false;

private:
    // Writes in chunks of up to 1000 lines while less than 1 MiB waits in the socket, then goes on
    // from bytesWritten. The server's memory thus stays bounded however large the flood, and its
    // speed follows the client's reading.
    void flood(QTcpSocket* client)
    {
        const auto more = [this, client] {
            while (floodSent < floodSize && client->bytesToWrite() < 1024 * 1024) {
                // The division rounds up so that the last chunk reaches the full size: with 150
                // bytes left and lines of 100 it takes (150 + 99) / 100 = 2 lines, which left()
                // then cuts to 150.
                const qint64 lines = qMin<qint64>(1000, (floodSize - floodSent + floodLine.size() - 1) / floodLine.size());
                const QByteArray chunk = floodLine.repeated(lines).left(floodSize - floodSent);
                client->write(chunk);
                floodSent += chunk.size();
            }
            // Closes after the last byte has left the buffer. A client that hangs up earlier
            // causes a socket error instead, and that is what sets closedByClient.
            if (floodSent >= floodSize && client->bytesToWrite() == 0)
                client->disconnectFromHost();
        };
        connect(client, &QTcpSocket::bytesWritten, this, more);
        connect(client, &QTcpSocket::errorOccurred, this, [this] { closedByClient = true; });
        more();
    }

    // Writes one piece and calls itself for the others, so three pieces go out at about 0, 50 and
    // 100 ms and the close follows at 150. The list is passed by value: each step holds its own
    // remainder and the server's script stays as it was.
    void sendPieces(QTcpSocket* client, QList<QByteArray> rest)
    {
        if (floodSize > 0) {
            flood(client);
            return;
        }
        if (rest.isEmpty()) {
            client->disconnectFromHost();
            return;
        }
        client->write(rest.takeFirst());
        // Pushes the piece out now instead of when the event loop next runs. The timer below has
        // the client as its context, so it dies with the socket rather than firing on a deleted
        // one.
        client->flush();
        // Apart in time, so that each piece arrives on its own.
        QTimer::singleShot(50, client, [this, client, rest] { sendPieces(client, rest); });
    }

    QTcpServer mServer;
};

// A left click queued for the event loop, as the window system delivers one,
// rather than sent at once.
void queueClick(QWidget* target)
{
    const QPointF at = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(at);
    // Posted events belong to the event loop, which deletes them, and are delivered in the order
    // posted: press, then release, as a button needs for a click. The release names no button as
    // still held, since that field describes the state after the event.
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

// A port nothing listens on: bound and closed again at once.
quint16 deadPort()
{
    QTcpServer probe;
    // The port is chosen by the system and must be read while the socket still listens; the
    // destructor frees it on return.
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

class TestFrmWhois : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    // Turns null when the window deletes itself, which lookupIsOffWhileTheQueryRuns() uses to see
    // that closing took effect.
    QPointer<FrmWhois> w;
    // Asked for all domains but those ending in .tr, which go to trServer. Having two lets a test
    // show that the other one heard nothing.
    std::unique_ptr<LocalWhoisServer> generalServer;
    std::unique_ptr<LocalWhoisServer> trServer;
    std::unique_ptr<Responder> responder;
    QProcess dnsmasq;
    // Any text here is the reason the dnsmasq tests are skipped; empty lets them run. The first
    // value covers the time before initTestCase().
    QString dnsmasqFailure = QStringLiteral("not started");

    QLineEdit* search() const { return child<QLineEdit>(w, QStringLiteral("txtSearch")); }
    QComboBox* dns() const { return child<QComboBox>(w, QStringLiteral("cmbDNS")); }
    QPushButton* lookupButton() const { return child<QPushButton>(w, QStringLiteral("Command4")); }
    QPlainTextEdit* response() const { return child<QPlainTextEdit>(w, QStringLiteral("txtResponse")); }

    // The MX list as plain strings. After a lookup the first two are the heading, domain and DNS
    // server, which is why many tests compare from mid(2) on.
    QStringList mxLines() const
    {
        QStringList entries;
        auto* list = child<QListWidget>(w, QStringLiteral("lstMX"));
        for (int i = 0; i < list->count(); ++i)
            entries << list->item(i)->text();
        return entries;
    }

    // Characters in the answer box, not counting the line ends.
    qsizetype shownCharacters() const
    {
        // Qt counts one separator for each block, the last included. For "ab" and "c" on two lines
        // it reports 5 characters in 2 blocks, which leaves the 3 visible ones.
        return response()->document()->characterCount() - response()->document()->blockCount();
    }

    void open()
    {
        w = f->open<FrmWhois>(Tool::FrmWhois);
        // The whois ports are known only at run time, so they are set after the window has opened
        // and before the first lookup.
        w->setWhoisServers({QStringLiteral("127.0.0.1"), generalServer->port()}, {QStringLiteral("127.0.0.1"), trServer->port()});
    }

    // Runs a lookup and waits for the MX list to end.
    void lookup(const QString& domain, const QString& server)
    {
        // Both boxes are filled before the click because one lookup reads both.
        search()->setText(domain);
        dns()->setEditText(server);
        QTest::mouseClick(lookupButton(), Qt::LeftButton);
        // The button is off while the MX query runs, so its return marks the end of that half; the
        // whois half may still be under way. The 8 seconds must cover a DNS server that never
        // answers.
        QTRY_VERIFY_WITH_TIMEOUT(lookupButton()->isEnabled(), 8000);
    }

    void requireDnsmasq()
    {
        if (!dnsmasqFailure.isEmpty())
            QSKIP(qPrintable(QStringLiteral("dnsmasq is not running: ") + dnsmasqFailure));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // dnsmasq binds port 53 of the private namespace: that needs root.
        dnsmasqFailure = missingEnvironment(Need::PrivateNetwork | Need::Root);
        if (!dnsmasqFailure.isEmpty())
            return;
        dnsmasq.setProgram(QStringLiteral("/usr/sbin/dnsmasq"));
        // The options keep dnsmasq to this test: no configuration file, hosts file or upstream
        // servers, and no detaching, so that QProcess can watch and stop it. Without
        // --bind-interfaces it would take the wildcard address, and the responder could not bind
        // port 53 on 127.0.0.2.
        dnsmasq.setArguments(QStringList{
                                 QStringLiteral("--keep-in-foreground"),
                                 QStringLiteral("--conf-file=/dev/null"),
                                 QStringLiteral("--pid-file="),
                                 QStringLiteral("--user=root"),
                                 QStringLiteral("--no-resolv"),
                                 QStringLiteral("--no-hosts"),
                                 QStringLiteral("--port=53"),
                                 QStringLiteral("--listen-address=") + dnsmasqAddress,
                                 QStringLiteral("--bind-interfaces"),
                             }
                             + dnsmasqRecords);
        // Sends dnsmasq's complaints to the test's own error output, where the reason for a failed
        // start can be read.
        dnsmasq.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        dnsmasq.start();
        if (!dnsmasq.waitForStarted()) {
            dnsmasqFailure = dnsmasq.errorString();
            return;
        }
        // Up once port 53 is taken.
        const auto portTaken = [] { return !QUdpSocket().bind(QHostAddress(dnsmasqAddress), 53); };
        // The second condition ends the wait early when dnsmasq exits, for instance over an option
        // it does not accept. The state is then read again to tell the two outcomes apart.
        QTRY_VERIFY_WITH_TIMEOUT(portTaken() || dnsmasq.state() != QProcess::Running, 5000);
        if (dnsmasq.state() != QProcess::Running)
            dnsmasqFailure = QStringLiteral("dnsmasq ended at start");
        else
            dnsmasqFailure.clear();
    }
    void cleanupTestCase()
    {
        // The process is absent when the environment did not allow it or the start failed.
        // Otherwise it is killed and waited for, so that it does not outlive the test program.
        if (dnsmasq.state() != QProcess::NotRunning) {
            dnsmasq.kill();
            dnsmasq.waitForFinished();
        }
    }

    void init()
    {
        f = std::make_unique<WindowFixture>();
        generalServer = std::make_unique<LocalWhoisServer>();
        trServer = std::make_unique<LocalWhoisServer>();
        responder = std::make_unique<Responder>();
        // One name server by default, so that a test which does not care about DNS does not run
        // into the message for a missing one. Tests of that case clear the list before open().
        f->fakes.nameServers.servers = {QStringLiteral("127.0.0.1")};
        // A name with an IPv6 address alone, for the row that reaches the DNS server by name.
        f->fakes.resolver.hosts.insert(QStringLiteral("dns6.test"), {QStringLiteral("::1")});
    }
    void cleanup()
    {
        // The window is destroyed first, while the servers it may still be talking to exist.
        f.reset();
        responder.reset();
        generalServer.reset();
        trServer.reset();
    }

    void startsWithTheMachinesNameServers_data()
    {
        QTest::addColumn<QStringList>("servers");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("file order, IPv6 too") << QStringList{"10.0.0.2", "fd00::53", "10.0.0.1"}
                                              << QStringList{"10.0.0.2", "fd00::53", "10.0.0.1"};
        // With no name server the box still has one entry, an empty one, rather than none.
        QTest::newRow("none: one empty entry") << QStringList() << QStringList{QString()};
    }
    void startsWithTheMachinesNameServers()
    {
        QFETCH(QStringList, servers);
        QFETCH(QStringList, items);
        // Changed before open(), because the box must already be filled when the window appears.
        f->fakes.nameServers.servers = servers;
        open();
        QStringList listed;
        for (int i = 0; i < dns()->count(); ++i)
            listed << dns()->itemText(i);
        QCOMPARE(listed, items);
        QCOMPARE(dns()->currentText(), items.first());
        QCOMPARE(w->windowTitle(), QStringLiteral("Whois & MX Lookup"));
        auto* tabs = child<QTabWidget>(w, QStringLiteral("TabStrip1"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("Whois"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("MX Record"));
        QVERIFY(response()->isVisible());
        QVERIFY(!child<QListWidget>(w, QStringLiteral("lstMX"))->isVisible());
        // The window opens on the whois page; switching must hide one page's control and show the
        // other's.
        tabs->setCurrentIndex(1);
        QVERIFY(!response()->isVisible());
        QVERIFY(child<QListWidget>(w, QStringLiteral("lstMX"))->isVisible());
    }

    void listsTheExchangersOfARealServer_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QStringList>("listed");
        // The window lists records in the order they arrive, without sorting. dnsmasq reverses its
        // options, so 20 comes before 10, and the best exchanger is the lowest number, not the
        // first line.
        QTest::newRow("20 then 10") << "two.test"
                                    << QStringList{"[Preference = 20] mx20.two.test", "[Preference = 10] mx10.two.test",
                                                   "Best MX record to send through: mx10.two.test"};
        // On a tie the exchanger listed first wins. dnsmasq's reversed order puts first.same.test
        // in front, although its option comes second.
        QTest::newRow("equal preferences") << "same.test"
                                           << QStringList{"[Preference = 5] first.same.test",
                                                          "[Preference = 5] second.same.test",
                                                          "Best MX record to send through: first.same.test"};
        // The largest preference 16 bits can hold. It must be read as unsigned, and it must still
        // be chosen as best when it is the sole record.
        QTest::newRow("65535") << "far.test"
                               << QStringList{"[Preference = 65535] last.far.test",
                                              "Best MX record to send through: last.far.test"};
        QTest::newRow("no MX record") << "plain.test" << QStringList{"No mail routing information found"};
        QTest::newRow("unknown domain") << "nowhere.test" << QStringList{"No mail routing information found"};
    }
    void listsTheExchangersOfARealServer()
    {
        requireDnsmasq();
        QFETCH(QString, domain);
        QFETCH(QStringList, listed);
        open();
        lookup(domain, dnsmasqAddress);
        // The whole list is compared, heading included, so an extra or missing line fails as well.
        QCOMPARE(mxLines(), QStringList({QStringLiteral("Mail routing information for ") + domain,
                                         QStringLiteral("     using DNS server of 127.0.0.1")})
                     + listed);
        QVERIFY(f->dialogs.messages.isEmpty());
        // A lookup never switches the tab.
        QCOMPARE(child<QTabWidget>(w, QStringLiteral("TabStrip1"))->currentIndex(), 0);
    }

    void takesOnlyTheAnswerToItsQuery_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("bindTo");
        QTest::addColumn<bool>("forge");
        QTest::addColumn<bool>("wrongIdFirst");
        // Each row puts a wrong answer in front of the right one. The IPv6 rows use the wrong
        // identifier rather than a forger, since the forging socket has an IPv4 address.
        QTest::newRow("wrong identifier first") << "127.0.0.2" << "127.0.0.2" << false << true;
        QTest::newRow("forged by another sender first") << "127.0.0.2" << "127.0.0.2" << true << false;
        QTest::newRow("over IPv6") << "::1" << "::1" << false << true;
        QTest::newRow("over IPv6, by a name with no IPv4 address") << "dns6.test" << "::1" << false << true;
    }
    void takesOnlyTheAnswerToItsQuery()
    {
        requireEnvironment(Need::PrivateNetwork);
        QFETCH(QString, server);
        QFETCH(QString, bindTo);
        QFETCH(bool, forge);
        QFETCH(bool, wrongIdFirst);
        // For the IPv6 rows bindTo replaces the responder's usual address; the forger's stays IPv4
        // and is bound all the same.
        if (!responder->start(QHostAddress(bindTo)))
            QSKIP("the responder's addresses cannot be bound here");
        // pointer(12) refers to the question's name, which follows the 12-byte DNS header, so the
        // label "real" in front of it reads as real.abc.de for a query about abc.de.
        const auto real = [](const QByteArray& query) {
            return answerTo(query, 1, mx(pointer(12), 10, name({"real"}, 12)));
        };
        if (forge) {
            // Built from the query itself, so the sender's address is what gives it away. Its
            // preference of 1 beats the real 10: if the window took it, both the list and the best
            // line would change.
            responder->forged = [real](const QByteArray& query) {
                return QList<QByteArray>{answerTo(query, 1, mx(pointer(12), 1, name({"forged"}, 12)))};
            };
        }
        responder->answers = [real, wrongIdFirst](const QByteArray& query) {
            QList<QByteArray> out;
            if (wrongIdFirst) {
                QByteArray stray = answerTo(query, 1, mx(pointer(12), 1, name({"stray"}, 12)));
                // Flips bits in the second byte of the identifier. XOR with a value other than
                // zero always changes it, whatever the window chose: 0x10 becomes 0x4A.
                stray[1] = char(stray[1] ^ 0x5A);
                out << stray;
            }
            return out << real(query);
        };
        open();
        // For dns6.test the name has to be resolved through the fake resolver, which knows just
        // ::1 for it.
        lookup(QStringLiteral("abc.de"), server);
        QCOMPARE(mxLines().mid(2),
                 QStringList({QStringLiteral("[Preference = 10] real.abc.de"),
                              QStringLiteral("Best MX record to send through: real.abc.de")}));
        QVERIFY(f->dialogs.messages.isEmpty());
    }

    void identifiersDifferFromQueryToQuery()
    {
        requireEnvironment(Need::PrivateNetwork);
        QVERIFY(responder->start());
        // An empty answer is enough here: it ends each lookup quickly and the queries are what is
        // examined.
        responder->answers = [](const QByteArray& query) { return QList<QByteArray>{answerTo(query, 0, {})}; };
        open();
        lookup(QStringLiteral("abc.de"), responderAddress.toString());
        lookup(QStringLiteral("abc.de"), responderAddress.toString());
        lookup(QStringLiteral("abc.de"), responderAddress.toString());
        QCOMPARE(responder->queries.size(), 3);
        // All but the identifier is the same query, byte for byte.
        const QByteArray expected = buildMxQuery(QStringLiteral("abc.de"), 0).mid(2);
        for (const QByteArray& query : std::as_const(responder->queries))
            QCOMPARE(query.mid(2), expected);
        // Fails only if all three identifiers are equal. One repeat among 16-bit numbers drawn at
        // random is possible, about 1 in 65536 for a given pair, so a single equal pair is let
        // through.
        QVERIFY(responder->queries[0].left(2) != responder->queries[1].left(2)
                || responder->queries[1].left(2) != responder->queries[2].left(2));
    }

    void answersNoServerSends_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero answers") << QByteArray("zero") << QStringList{"No mail routing information found"}
                                      << QString();
        // A cut-off answer lists nothing and raises no message, while the pointer loop and the
        // silent server below each raise one.
        QTest::newRow("truncated") << QByteArray("truncated") << QStringList{"No mail routing information found"}
                                   << QString();
        QTest::newRow("exchange written out in full")
            << QByteArray("full")
            << QStringList{"[Preference = 30] mx.abc.de", "[Preference = 20] mx2.abc.de",
                           "Best MX record to send through: mx2.abc.de"}
            << QString();
        // Following a pointer that leads to itself would never end. The window must stop, report
        // it and give the Lookup button back.
        QTest::newRow("pointer loop") << QByteArray("loop") << QStringList{"No mail routing information found"}
                                      << QStringLiteral("in ParseName");
        QTest::newRow("no answer at all") << QByteArray("silent") << QStringList{"No mail routing information found"}
                                          << QStringLiteral("Problem receiving");
    }
    void answersNoServerSends()
    {
        requireEnvironment(Need::PrivateNetwork);
        QFETCH(QByteArray, kind);
        QFETCH(QStringList, listed);
        QFETCH(QString, message);
        QVERIFY(responder->start());
        // The script copies kind, since it runs later, from the event loop, each time a query
        // comes in.
        responder->answers = [kind](const QByteArray& query) -> QList<QByteArray> {
            if (kind == "zero")
                return {answerTo(query, 0, {})};
            // The last three bytes are the "t" of "cut" and the two-byte pointer behind it, so the
            // exchange name breaks off inside a label that announces three letters.
            if (kind == "truncated")
                return {answerTo(query, 1, mx(pointer(12), 10, name({"cut"}, 12))).chopped(3)};
            // Both names are spelled out without pointers. The lower preference comes second, so
            // taking the first record as best would fail.
            if (kind == "full")
                return {answerTo(query, 2,
                                 mx(name({"abc", "de"}), 30, name({"mx", "abc", "de"}))
                                     + mx(name({"abc", "de"}), 20, name({"mx2", "abc", "de"})))};
            if (kind == "loop") {
                // The offset of the exchange name itself: past the query come 2 bytes of owner
                // pointer, 10 of type, class, time to live and length, and 2 of preference. With a
                // query of 24 bytes that is 38, and the pointer written at 38 points to 38.
                const quint16 self = quint16(query.size() + 2 + 10 + 2);
                return {answerTo(query, 1, mx(pointer(12), 10, pointer(self)))};
            }
            return {};
        };
        open();
        lookup(QStringLiteral("abc.de"), responderAddress.toString());
        QCOMPARE(mxLines().mid(2), listed);
        if (message.isEmpty()) {
            QVERIFY(f->dialogs.messages.isEmpty());
        } else {
            // Exactly one message, so a failure that is reported again on the way out is caught
            // too.
            QCOMPARE(f->dialogs.messages.size(), 1);
            QVERIFY2(f->dialogs.messages[0].text.contains(message), qPrintable(f->dialogs.messages[0].text));
        }
    }

    void theAllOnesAddressNamesNoServer()
    {
        requireEnvironment(Need::PrivateNetwork);
        // The address is tried as typed and as the result of a name, because the two reach the
        // window by different ways and must end alike.
        f->fakes.resolver.hosts.insert(QStringLiteral("broadcast.test"), {QStringLiteral("255.255.255.255")});
        open();
        for (const QString& server : {QStringLiteral("255.255.255.255"), QStringLiteral("broadcast.test")}) {
            // The second round runs in the same window; the full comparison below also shows that
            // the first round's lines were cleared.
            lookup(QStringLiteral("abc.de"), server);
            QCOMPARE(mxLines(), QStringList({QStringLiteral("Mail routing information for abc.de"),
                                             QStringLiteral("     using DNS server of ") + server,
                                             QStringLiteral("No mail routing information found")}));
        }
        QVERIFY(f->dialogs.messages.isEmpty());
    }

    void aDomainNoQueryCanCarry()
    {
        requireEnvironment(Need::PrivateNetwork);
        QVERIFY(responder->start());
        open();
        // Dotless i lies outside ASCII and cannot go into the query as typed. The heading is still
        // written and the button comes back, but the failure is reported before anything is sent.
        const QString domain = QStringLiteral("\u0131.tr");
        lookup(domain, responderAddress.toString());
        QCOMPARE(mxLines(), QStringList({QStringLiteral("Mail routing information for ") + domain,
                                         QStringLiteral("     using DNS server of ") + responderAddress.toString(),
                                         QStringLiteral("No mail routing information found")}));
        QCOMPARE(f->dialogs.messages.size(), 1);
        QVERIFY2(f->dialogs.messages[0].text.contains(QStringLiteral("in MakeQName")),
                 qPrintable(f->dialogs.messages[0].text));
        // The responder was listening, so an empty list means that no query left the window.
        QVERIFY(responder->queries.isEmpty());
    }

    void lookupIsOffWhileTheQueryRuns()
    {
        requireEnvironment(Need::PrivateNetwork);
        // No script is set, so the query stays unanswered and the lookup is still running for the
        // checks below.
        QVERIFY(responder->start());
        open();
        search()->setText(QStringLiteral("abc.de"));
        dns()->setEditText(responderAddress.toString());
        QTest::mouseClick(lookupButton(), Qt::LeftButton);
        // Waiting for the query to arrive makes sure the button is examined in mid-lookup and not
        // before it has begun.
        QTRY_COMPARE(responder->queries.size(), 1);
        QVERIFY(!lookupButton()->isEnabled());
        // Enter while it runs starts no second lookup, which would have
        // emptied the list at once.
        QCOMPARE(mxLines().size(), 2);
        QTest::keyClick(search(), Qt::Key_Return);
        QCOMPARE(mxLines().size(), 2);
        // Closing the window ends the wait for the answer at once.
        w->close();
        QTRY_VERIFY(!w);
    }

    void whoisRequestAndAnswer_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("toTr");
        QTest::addColumn<QString>("shown");

        // A plain two-line answer, shared by the rows that are about the request and not about the
        // answer.
        const QList<QByteArray> crlf{"Domain: abc.de\r\n", "Status: connect\r\n"};
        QTest::newRow("CR LF lines") << "abc.de" << crlf << QByteArray("abc.de\r\n") << false
                                     << "Domain: abc.de\nStatus: connect\n";
        // LF, a lone CR and CR LF each make one line break, and the blank line survives. The last
        // "d" has no line end and gets none.
        QTest::newRow("LF and lone CR") << "abc.de" << QList<QByteArray>{"a\nb\rc\r\n\r\nd"}
                                        << QByteArray("abc.de\r\n") << false << "a\nb\nc\n\nd";
        // A CR at the end of a piece may be half of a CR LF whose LF comes with the next. Treating
        // the halves separately would show an empty line after "one" and after "two".
        QTest::newRow("CR LF split between pieces") << "abc.de" << QList<QByteArray>{"one\r", "\ntwo\r", "\n"}
                                                    << QByteArray("abc.de\r\n") << false << "one\ntwo\n";
        // The tab, the line break and the control character are removed from the domain before it
        // is sent, so one lookup stays one request line.
        QTest::newRow("control characters dropped") << QStringLiteral("ab\tc\r\n.de\x01") << crlf
                                                    << QByteArray("abc.de\r\n") << false
                                                    << "Domain: abc.de\nStatus: connect\n";
        QTest::newRow("UTF-8") << "abc.de" << QList<QByteArray>{"Registrant: M\xc3\xbcller\r\n"}
                               << QByteArray("abc.de\r\n") << false << QStringLiteral("Registrant: M\u00fcller\n");
        // Neither C3 nor E2 82 is a whole character. The bytes must be held back until the next
        // piece completes them, or the text would fill with replacement characters.
        QTest::newRow("UTF-8 split between pieces")
            << "abc.de" << QList<QByteArray>{"M\xc3", "\xbcller \xe2\x82", "\xac\r\n"} << QByteArray("abc.de\r\n")
            << false << QStringLiteral("M\u00fcller \u20ac\n");
        // E9 followed by CR is no valid UTF-8, so the byte is shown as the character with the same
        // number, é.
        QTest::newRow("not UTF-8: one character per byte")
            << "abc.de" << QList<QByteArray>{"caf\xe9\r\n"} << QByteArray("abc.de\r\n") << false
            << QStringLiteral("caf\u00e9\n");
        // The length of 13 is given because the text has a zero byte, where a plain literal would
        // end. Escape, zero and delete appear as their visible symbols; C2 9B is valid UTF-8 for a
        // control character and becomes the replacement character.
        QTest::newRow("control characters inert")
            << "abc.de" << QList<QByteArray>{QByteArray("a\x1b[2Jb\0c\x7f\xc2\x9b\r\n", 13)}
            << QByteArray("abc.de\r\n") << false << QStringLiteral("a\u241b[2Jb\u2400c\u2421\ufffd\n");
        QTest::newRow(".tr") << "abc.com.tr" << crlf << QByteArray("abc.com.tr\r\n") << true
                             << "Domain: abc.de\nStatus: connect\n";
        // The ending is compared with regard to case, so .TR goes to the general server.
        QTest::newRow(".TR is not .tr") << "abc.com.TR" << crlf << QByteArray("abc.com.TR\r\n") << false
                                        << "Domain: abc.de\nStatus: connect\n";
    }
    void whoisRequestAndAnswer()
    {
        requireEnvironment(Need::PrivateNetwork);
        QFETCH(QString, domain);
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QByteArray, request);
        QFETCH(bool, toTr);
        QFETCH(QString, shown);
        LocalWhoisServer* asked = toTr ? trServer.get() : generalServer.get();
        LocalWhoisServer* other = toTr ? generalServer.get() : trServer.get();
        asked->pieces = pieces;
        // Without a DNS server the whois lookup still runs.
        f->fakes.nameServers.servers.clear();
        open();
        search()->setText(domain);
        QTest::mouseClick(lookupButton(), Qt::LeftButton);
        // Compares the whole box until it matches, so the partial text seen between two pieces is
        // not a failure.
        QTRY_COMPARE(response()->toPlainText(), shown);
        QCOMPARE(asked->received, request);
        QVERIFY(other->received.isEmpty());
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(mxLines().isEmpty());
    }

    // A whois server reached over IPv6: by its literal, or by a name that
    // has no IPv4 address. The server listens on ::1 alone.
    void whoisOverIpv6_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("IPv6 literal") << "::1";
        QTest::newRow("name with IPv6 alone") << "whois6.test";
    }
    void whoisOverIpv6()
    {
        requireEnvironment(Need::PrivateNetwork);
        QFETCH(QString, server);
        // Listens on ::1 and on its own port, so a window that tried IPv4 could not reach it by
        // chance.
        LocalWhoisServer ipv6Server{QHostAddress(QHostAddress::LocalHostIPv6)};
        f->fakes.resolver.hosts.insert(QStringLiteral("whois6.test"), {QStringLiteral("::1")});
        f->fakes.nameServers.servers.clear();
        open();
        // Replaces both servers set by open(), so the answer does not depend on how the domain
        // ends.
        w->setWhoisServers({server, ipv6Server.port()}, {server, ipv6Server.port()});
        search()->setText(QStringLiteral("abc.de"));
        QTest::mouseClick(lookupButton(), Qt::LeftButton);
        QTRY_COMPARE(response()->toPlainText(), QStringLiteral("Domain Name: ABC.DE\n"));
        QCOMPARE(ipv6Server.received, QByteArray("abc.de\r\n"));
        QVERIFY(generalServer->received.isEmpty());
    }

    void failedWhoisSaysWhyAndRestoresThePointer_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("why");
        // In milliseconds: the least time the window must keep trying before it gives up.
        QTest::addColumn<int>("waitsAtLeast");
        QTest::newRow("nothing listens") << false << "Connection refused" << 0;
        // A whois server across the world on a slow link gets longer than a
        // port scan gives a port.
        QTest::newRow("no answer to the connect") << true << "Connection timed out" << 10000;
    }
    void failedWhoisSaysWhyAndRestoresThePointer()
    {
        requireEnvironment(Need::PrivateNetwork);
        QFETCH(bool, dropped);
        QFETCH(QString, why);
        QFETCH(int, waitsAtLeast);
        f->fakes.nameServers.servers.clear();
        open();
        const quint16 port = deadPort();
        if (dropped) {
            // Discards what is sent to the port, so the connect attempt gets neither acceptance
            // nor refusal and has to time out. A returned text says why the rule could not be set.
            const QString failure = dropOutgoingTcp(port);
            if (!failure.isEmpty())
                QSKIP(qPrintable(failure));
        }
        w->setWhoisServers({QStringLiteral("127.0.0.1"), port}, {QStringLiteral("127.0.0.1"), port});
        search()->setText(QStringLiteral("abc.de"));
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(lookupButton(), Qt::LeftButton);
        // Read straight after the click: the wait pointer must be on before the event loop runs
        // again.
        QCOMPARE(w->cursor().shape(), Qt::WaitCursor);
        // The limit grows with the row: 8 seconds for a refusal, 18 for the attempt that must last
        // at least 10.
        QTRY_COMPARE_WITH_TIMEOUT(
            response()->toPlainText(),
            QStringLiteral("Could not reach the whois server 127.0.0.1 on port %1: %2\n").arg(port).arg(why),
            waitsAtLeast + 8000);
        QVERIFY2(clock.elapsed() >= waitsAtLeast, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
    }

    void aHugeLineKeepsTheWindowLive()
    {
        requireEnvironment(Need::PrivateNetwork);
        // One line of 5,000,000 bytes without a line end, more than the 4,194,304 the window
        // keeps, so it tests the cut and the display of a very long line together.
        generalServer->pieces = {QByteArray(5'000'000, 'x')};
        f->fakes.nameServers.servers.clear();
        open();
        // A window of its own, to show that the program as a whole still handles clicks while the
        // answer is being shown.
        QWidget other;
        auto* button = new QPushButton(QStringLiteral("Other"), &other);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        // Minus one means not clicked yet; zero would be a valid count of characters.
        qsizetype shownAtClick = -1;
        connect(button, &QPushButton::clicked, this, [&] { shownAtClick = shownCharacters(); });
        // When the connection ends every byte of the answer has come in. A
        // click queued then, as the window system queues a user's click, is
        // handled while the box still takes the answer in: the box does not
        // hold the window until it has shown all of it.
        auto* socket = child<EventSocket>(w, QStringLiteral("Winsock1"));
        // The click is queued on either signal, because the connection may end by an orderly close
        // or by an error.
        connect(socket, &EventSocket::Closed, this, [button] { queueClick(button); });
        connect(socket, &EventSocket::Error, this, [button] { queueClick(button); });
        search()->setText(QStringLiteral("abc.de"));
        QTest::mouseClick(lookupButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(shownAtClick >= 0, 60000);
        const qsizetype answer = 4 * 1024 * 1024;
        // Fewer characters than the full answer prove that the click was handled before the box
        // was finished.
        QVERIFY2(shownAtClick < answer, qPrintable(QString::number(shownAtClick)));
        const QString cutLine = QStringLiteral("[The answer was cut here at 4 MiB.]");
        // The text ends with a line break, so the last block is empty and the cut notice stands in
        // the one before it.
        QTRY_COMPARE_WITH_TIMEOUT(response()->document()->lastBlock().previous().text(), cutLine, 60000);
        // Broken for display only: the text is the answer, every character.
        QCOMPARE(response()->toPlainText().remove(u'\n'), QString(answer, u'x') + cutLine);
    }

    void aFloodIsCutAt4MiB()
    {
        requireEnvironment(Need::PrivateNetwork);
        // 98 letters plus CR LF make 100 bytes, which keeps the sums below simple.
        const QByteArray line = QByteArray(98, 'y') + "\r\n";
        generalServer->floodLine = line;
        generalServer->floodSize = 50'000'000;
        f->fakes.nameServers.servers.clear();
        open();
        search()->setText(QStringLiteral("abc.de"));
        QTest::mouseClick(lookupButton(), Qt::LeftButton);
        const QString cutLine = QStringLiteral("[The answer was cut here at 4 MiB.]");
        const QString cut = cutLine + u'\n';
        const qsizetype kept = 4 * 1024 * 1024;
        // Also ends as soon as too much is shown, so a missing cut fails at the next check instead
        // of running for the full minute.
        QTRY_VERIFY_WITH_TIMEOUT(response()->document()->lastBlock().previous().text() == cutLine
                                     || shownCharacters() > kept,
                                 60000);
        QVERIFY2(shownCharacters() <= kept, qPrintable(QString::number(shownCharacters())));
        // The window must hang up by itself once it has enough; the check after it shows that the
        // server still had bytes left to write.
        QTRY_VERIFY_WITH_TIMEOUT(generalServer->closedByClient, 10000);
        QVERIFY(generalServer->floodSent < generalServer->floodSize);

        // The first 4 MiB as they came, with their line ends, then the line
        // on a line of its own.
        QString expected = QString::fromLatin1(line.repeated(kept / line.size() + 1).left(kept));
        expected.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        // The four letters left over have no line end, so one is expected before the notice.
        if (!expected.endsWith(u'\n'))
            expected += u'\n';
        const QString shown = response()->toPlainText();
        // Length and beginning together cover the whole text: the part after the expected
        // beginning can only be as long as the notice that the wait above has already seen.
        QCOMPARE(shown.size(), expected.size() + cut.size());
        QVERIFY(shown.startsWith(expected));
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
    }

    void theTwoMessages_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QStringList>("servers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<MessageIcon>("icon");
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("no domain") << "" << QStringList{"127.0.0.1"} << "Please Enter A Domain" << MessageIcon::Critical
                                   << false;
        // Enter in the domain box must lead to the same message as the button.
        QTest::newRow("no domain, Enter") << "" << QStringList{"127.0.0.1"} << "Please Enter A Domain"
                                          << MessageIcon::Critical << true;
        // The box then holds one empty entry, so there is no server to ask for the MX records.
        QTest::newRow("no DNS server") << "abc.de" << QStringList() << "ERROR: Can not find DNS information for MX Lookup"
                                       << MessageIcon::None << false;
    }
    void theTwoMessages()
    {
        QFETCH(QString, domain);
        QFETCH(QStringList, servers);
        QFETCH(QString, text);
        QFETCH(MessageIcon, icon);
        QFETCH(bool, byEnter);
        // Has to precede open(), as the window fills its DNS box while opening.
        f->fakes.nameServers.servers = servers;
        open();
        search()->setText(domain);
        if (byEnter)
            QTest::keyClick(search(), Qt::Key_Return);
        else
            QTest::mouseClick(lookupButton(), Qt::LeftButton);
        QTRY_COMPARE(f->dialogs.messages.size(), 1);
        QCOMPARE(f->dialogs.messages[0].text, text);
        QCOMPARE(f->dialogs.messages[0].title, QStringLiteral("Halvix"));
        QCOMPARE(f->dialogs.messages[0].icon, icon);
        QCOMPARE(f->dialogs.messages[0].buttons, MessageButtons::Ok);
        // After either message the window must be as before: no heading in the list and the button
        // ready for another try.
        QVERIFY(mxLines().isEmpty());
        QVERIFY(lookupButton()->isEnabled());
    }

    void blanksVanishWhenTheDomainLosesTheFocus()
    {
        open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        search()->setFocus();
        // Blanks at the start, in the middle and at the end are typed as keys, and Tab then moves
        // the focus away, which is the event that removes them.
        QTest::keyClicks(search(), QStringLiteral(" ab c.de "));
        QTest::keyClick(search(), Qt::Key_Tab);
        QTRY_VERIFY(!search()->hasFocus());
        QCOMPARE(search()->text(), QStringLiteral("abc.de"));
    }

    // The answer and the MX list used to be out of Tab's reach, the answer
    // took the user's typing, and the DNS box and the page tabs were named
    // by what they showed.
    void answerIsReadOnlyAndEveryControlIsReachedAndNamed()
    {
        open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClicks(search(), QStringLiteral("abc.de"));
        QTest::mouseClick(lookupButton(), Qt::LeftButton);
        QTRY_VERIFY(response()->toPlainText().contains(QLatin1String("ABC.DE")));
        // Both halves must have ended before the text is saved below, so that a later difference
        // can come from the keys alone.
        QTRY_VERIFY_WITH_TIMEOUT(lookupButton()->isEnabled(), 8000);
        const QString answer = response()->toPlainText();

        // Sent to the viewport, since that is the child of a text box that receives its mouse
        // events.
        QTest::mouseClick(response()->viewport(), Qt::LeftButton);
        QVERIFY(response()->hasFocus());
        QTest::keyClicks(response(), QStringLiteral("typed"));
        QTest::keyClick(response(), Qt::Key_Backspace);
        // Typing, deleting and pasting are three separate ways to change the text, and each must
        // leave it alone, while selecting all must still work.
        QTest::keyClick(response(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(response()->toPlainText(), answer);
        QTest::keyClick(response(), Qt::Key_A, Qt::ControlModifier);
        // In a selection Qt marks line ends with the paragraph separator, so they are turned back
        // before comparing.
        QCOMPARE(response()->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'), answer);

        auto* pages = child<QTabWidget>(w, QStringLiteral("TabStrip1"));
        for (int page : {0, 1}) {
            // Each page is reached by a real click on its tab. The Tab order is then walked both
            // ways, because a ring that is whole forwards can still be broken backwards.
            QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(page).center());
            QCOMPARE(pages->currentIndex(), page);
            for (const bool forward : {true, false}) {
                const QString fault = WindowChecks::tabRing(w, forward);
                QVERIFY2(fault.isEmpty(), qPrintable(fault));
            }
            const QString names = WindowChecks::accessibleNamesSayWhat(w);
            QVERIFY2(names.isEmpty(), qPrintable(names));
        }
        // Asks the accessibility interface directly, so the name must be the box's label and not
        // the server it happens to show.
        QCOMPARE(QAccessible::queryAccessibleInterface(dns())->text(QAccessible::Name),
                 QStringLiteral("DNS Server For MX Lookup To Use"));
    }

    void smallestSizeKeepsEveryControlWhole()
    {
        open();
        // The window's minimum must be at least what the layout needs in both directions, or
        // controls could be squeezed when the window is made small.
        QVERIFY(w->layout()->totalMinimumSize().width() <= w->minimumWidth());
        QVERIFY(w->layout()->totalMinimumSize().height() <= w->minimumHeight());
        const QString fault = WindowChecks::fitsAtMinimumSize(w);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const QString clash = WindowChecks::accessibleNamesUnique(w);
        QVERIFY2(clash.isEmpty(), qPrintable(clash));
    }
};

// Supplies main() for this class. The generated moc file has to follow the class, because its
// Q_OBJECT declaration is in this source file and not in a header.
HALVIX_PRIVATE_NETWORK_MAIN(TestFrmWhois)

#include "tst_frmwhois.moc"
