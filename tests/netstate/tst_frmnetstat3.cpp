/*
 * Drives the connection list window and checks the rows, labels and focus it ends up with. A fresh
 * fixture is built before each test and given the counting reader; a test that wants the fake
 * table or another reader swaps it in before calling open(), because the window reads the table as
 * it opens. Tests then act through the header, the buttons, the filter or a hand-fired timer, and
 * read the results back from the view's model. Sockets opened by a test live in shared vectors
 * until cleanup() resets and frees them, so that ports and rows do not leak into the next test.
 */
#include "netstate/frmnetstat3.h"
#include "platform/tcptable/linuxtcptable.h"
#include "support/environment.h"
#include "support/privatenetwork.h"
#include "support/windowchecks.h"
#include "support/windowfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>
#include <sys/socket.h>
#include <vector>

namespace {

// The parse result is dereferenced unchecked, so the text has to be a valid IPv4 or IPv6 literal.
IpAddress ip(const char* text)
{
    return *IpAddress::parse(QLatin1String(text));
}

// The real table, with a count of its reads.
class CountingTcpTable : public TcpTable
{
public:
    std::optional<QList<TcpTableRow>> tcpTable() const override
    {
        // The count goes up before the read, so a read that yields nothing is counted as well.
        ++reads;
        return real.tcpTable();
    }
    LinuxTcpTable real;
    // Mutable because tcpTable() is const; init() puts it back to 0, so each test counts from its
    // own start.
    mutable int reads = 0;
};

} // namespace

// QTest::addColumn and QFETCH carry the source in a QVariant, which needs the enum known to the
// meta-type system. The macro has to stand outside any namespace and ahead of its first use.
Q_DECLARE_METATYPE(LinuxTcpTable::Source)

class TestFrmNetStat3 : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    // Lent to the platform by pointer. As a member of the test object it outlives every window
    // opened on it.
    CountingTcpTable table;
    // Does not own the window: it turns null by itself when the window is destroyed with its
    // fixture.
    QPointer<FrmNetStat3> w;
    // Kept in the order of the listen() calls; tests rely on that, so servers[1] is the second
    // listener opened.
    std::vector<std::unique_ptr<QTcpServer>> servers;
    std::vector<std::unique_ptr<QTcpSocket>> clients;

    QTableView* list() const { return child<QTableView>(w, QStringLiteral("ListView1")); }
    // Goes through the view's own model, so row numbers are those on screen, after sorting and
    // filtering. Row 0 is the topmost row shown.
    QString cell(int row, int column) const { return list()->model()->index(row, column).data().toString(); }
    int rows() const { return list()->model()->rowCount(); }

    // The six columns are local address, local port, remote address, remote port, state number and
    // state description.
    QStringList rowTexts(int row) const
    {
        QStringList texts;
        for (int column = 0; column < 6; ++column)
            texts << cell(row, column);
        return texts;
    }
    QList<QStringList> allRows() const
    {
        QList<QStringList> all;
        for (int row = 0; row < rows(); ++row)
            all << rowTexts(row);
        return all;
    }

    void listen(quint16 port, const QHostAddress& address = QHostAddress(QStringLiteral("127.0.0.1")))
    {
        auto server = std::make_unique<QTcpServer>();
        QVERIFY2(server->listen(address, port), qPrintable(server->errorString()));
        servers.push_back(std::move(server));
    }

    // A client connected to the listener, and the server's end accepted.
    void connectTo(quint16 port, const QHostAddress& address = QHostAddress(QStringLiteral("127.0.0.1")))
    {
        auto client = std::make_unique<QTcpSocket>();
        client->connectToHost(address, port);
        // This waits for the client's end only. A test that also needs the connection to have
        // reached the QTcpServer waits for hasPendingConnections() afterwards, which takes a
        // running event loop.
        QVERIFY(client->waitForConnected(2000));
        clients.push_back(std::move(client));
    }

    // Any change of f->platform.tcpTable belongs before this call: opening already costs one read
    // of the table.
    void open()
    {
        w = f->open<FrmNetStat3>(Tool::FrmNetStat3);
        w->show();
    }

    // Fires the timer's signal by hand, so sixty ticks take no minute. The slots run before the
    // call returns, and a test can check the outcome on the next line.
    void tick() { QMetaObject::invokeMethod(child<QTimer>(w, QStringLiteral("Timer2")), "timeout"); }

    void clickHeader(int column)
    {
        QHeaderView* header = list()->horizontalHeader();
        // Five pixels inside the column's left edge and halfway down. sectionViewportPosition()
        // allows for a header that is scrolled sideways.
        const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<WindowFixture>();
        table.reads = 0;
        // The default for every test; those that use the fake table or a reader of their own
        // overwrite the pointer before opening.
        f->platform.tcpTable = &table;
    }
    void cleanup()
    {
        // The window goes first, while the sockets it lists are still open.
        f.reset();
        // Reset rather than closed: a closed connection would stay in time
        // wait and show in the next test's table.
        for (const auto& client : clients) {
            // Linger switched on with a time of zero makes the close send a reset instead of the
            // normal shutdown. It must be set while the descriptor is still valid, so before
            // abort().
            const linger reset{1, 0};
            setsockopt(int(client->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
            client->abort();
        }
        // Emptying both vectors makes servers[0] and clients[0] the next test's own, and frees
        // fixed ports such as 135 that several tests bind.
        clients.clear();
        servers.clear();
    }

    void showsListenersAndConnections()
    {
        requireEnvironment(Need::PrivateNetwork);
        listen(50000);
        listen(135, QHostAddress::AnyIPv4);
        connectTo(135);
        // servers[1] is the listener on 135. Only the client's end is known to be connected until
        // this holds.
        QTRY_COMPARE(servers[1]->hasPendingConnections(), true);
        const quint16 clientPort = clients[0]->localPort();
        open();

        // Both ends of the connection are on this machine, so it fills two rows, each with the
        // ports the other way round. With the two listeners that makes four.
        const QString port = QString::number(clientPort);
        const QList<QStringList> expected = {
            {u"0.0.0.0"_qs, u"135"_qs, u"0.0.0.0"_qs, u"0"_qs, u"2"_qs, u"listening"_qs},
            {u"127.0.0.1"_qs, u"135"_qs, u"127.0.0.1"_qs, port, u"5"_qs, u"established"_qs},
            {u"127.0.0.1"_qs, u"50000"_qs, u"0.0.0.0"_qs, u"0"_qs, u"2"_qs, u"listening"_qs},
            {u"127.0.0.1"_qs, port, u"127.0.0.1"_qs, u"135"_qs, u"5"_qs, u"established"_qs},
        };
        // Rows are ordered by local address, then by local port as a number. The system picks the
        // client's port: with 41000 its row comes before the listener on 50000, with 52000 after
        // it.
        if (clientPort < 50000)
            QCOMPARE(allRows(), (QList<QStringList>{expected[0], expected[1], expected[3], expected[2]}));
        else
            QCOMPARE(allRows(), expected);
        QCOMPARE(list()->model()->headerData(6 - 1, Qt::Horizontal).toString(), u"State Description"_qs);
    }

    // IPv6 listeners and connections of the test's own, read both ways the
    // kernel offers, come after every IPv4 row in RFC 5952 text. A dual-stack
    // listener is "::"; the IPv4 client it accepted shows twice: its own end
    // as an IPv4 row, the listener's end as an IPv6 row with mapped addresses.
    void showsIpv6RowsAfterIpv4Rows_data()
    {
        // The test body runs once for each source and expects identical rows from all of them.
        QTest::addColumn<LinuxTcpTable::Source>("source");
        QTest::newRow("sock_diag") << LinuxTcpTable::Source::SockDiag;
        QTest::newRow("sock_diag, a dump per family") << LinuxTcpTable::Source::SockDiagPerFamily;
        QTest::newRow("/proc/net/tcp6") << LinuxTcpTable::Source::ProcNetTcp;
    }
    void showsIpv6RowsAfterIpv4Rows()
    {
        QFETCH(LinuxTcpTable::Source, source);
        requireEnvironment(Need::PrivateNetwork);
        // Replaces the counting table, so table.reads says nothing about this test.
        LinuxTcpTable reader(source);
        f->platform.tcpTable = &reader;
        listen(135, QHostAddress::AnyIPv4);
        // QHostAddress::Any opens one socket for both families, which lets the IPv4 client below
        // connect to an IPv6 listener. AnyIPv4 on 135 stays IPv4 only.
        listen(8080, QHostAddress::Any);
        listen(443, QHostAddress(u"::1"_qs));
        connectTo(8080);
        connectTo(443, QHostAddress(u"::1"_qs));
        QTRY_VERIFY(servers[1]->hasPendingConnections() && servers[2]->hasPendingConnections());
        const QString ipv4Client = QString::number(clients[0]->localPort());
        const QString ipv6Client = QString::number(clients[1]->localPort());
        open();

        // Ephemeral client ports are above 443: the order is fixed.
        const QList<QStringList> expected = {
            {u"0.0.0.0"_qs, u"135"_qs, u"0.0.0.0"_qs, u"0"_qs, u"2"_qs, u"listening"_qs},
            {u"127.0.0.1"_qs, ipv4Client, u"127.0.0.1"_qs, u"8080"_qs, u"5"_qs, u"established"_qs},
            {u"::"_qs, u"8080"_qs, u"::"_qs, u"0"_qs, u"2"_qs, u"listening"_qs},
            {u"::1"_qs, u"443"_qs, u"::"_qs, u"0"_qs, u"2"_qs, u"listening"_qs},
            {u"::1"_qs, u"443"_qs, u"::1"_qs, ipv6Client, u"5"_qs, u"established"_qs},
            {u"::1"_qs, ipv6Client, u"::1"_qs, u"443"_qs, u"5"_qs, u"established"_qs},
            {u"::ffff:127.0.0.1"_qs, u"8080"_qs, u"::ffff:127.0.0.1"_qs, ipv4Client, u"5"_qs, u"established"_qs},
        };
        QCOMPARE(allRows(), expected);
        QTRY_COMPARE(child<QLabel>(w, QStringLiteral("Label1"))->text(), u"Total In List: 7"_qs);
    }

    // Every sort keeps the IPv4 rows first, in the order they had without
    // IPv6 rows; the IPv6 rows follow, sorted the same way among themselves.
    // The filter reads an IPv6 address as any other text.
    void ipv6RowsSortAmongThemselves()
    {
        f->platform.tcpTable = &f->fakes.tcpTable;
        // The empty braces leave the remote address at its default, which the list shows as
        // 0.0.0.0.
        f->fakes.tcpTable.rows = QList<TcpTableRow>{
            {2, ip("10.0.0.1"), 443, {}, 0},         {2, ip("127.0.0.1"), 80, {}, 0},
            {2, ip("::"), 9, ip("::"), 0},           {2, ip("::1"), 22, ip("::"), 0},
            {5, ip("fd00::2"), 8080, ip("fd00::9"), 50000},
        };
        open();
        auto column = [this](int c) {
            QStringList texts;
            for (int row = 0; row < rows(); ++row)
                texts << cell(row, c);
            return texts;
        };
        // The list opens in ascending order, so the first click gives descending: 443 and 80 for
        // IPv4, then 8080, 22 and 9 for IPv6. The IPv4 rows stay on top although 8080 is the
        // largest port.
        clickHeader(1);
        QCOMPARE(column(1), (QStringList{u"443"_qs, u"80"_qs, u"8080"_qs, u"22"_qs, u"9"_qs}));
        clickHeader(1);
        QCOMPARE(column(1), (QStringList{u"80"_qs, u"443"_qs, u"9"_qs, u"22"_qs, u"8080"_qs}));
        clickHeader(0);
        QCOMPARE(column(0), (QStringList{u"127.0.0.1"_qs, u"10.0.0.1"_qs, u"fd00::2"_qs, u"::1"_qs, u"::"_qs}));
        // The fourth click in all, so ascending, even though it is the first on this column.
        clickHeader(2);
        QCOMPARE(column(2), (QStringList{u"0.0.0.0"_qs, u"0.0.0.0"_qs, u"::"_qs, u"::"_qs, u"fd00::9"_qs}));
        QCOMPARE(column(0), (QStringList{u"127.0.0.1"_qs, u"10.0.0.1"_qs, u"::1"_qs, u"::"_qs, u"fd00::2"_qs}));
        clickHeader(5);
        // Descending, as every other click: "listening" before "established".
        QCOMPARE(column(5), (QStringList{u"listening"_qs, u"listening"_qs, u"listening"_qs, u"listening"_qs,
                                         u"established"_qs}));

        // Typed in capitals while the cell holds fd00::2, so the match has to ignore case.
        QTest::keyClicks(child<QLineEdit>(w, QStringLiteral("txtFilter")), u"FD00::"_qs);
        QCOMPARE(allRows(), (QList<QStringList>{{u"fd00::2"_qs, u"8080"_qs, u"fd00::9"_qs, u"50000"_qs, u"5"_qs,
                                                  u"established"_qs}}));
        QCOMPARE(child<QLabel>(w, QStringLiteral("lblShowing"))->text(), u"Showing 1 of 5"_qs);
    }

    void countsTheListedConnections()
    {
        requireEnvironment(Need::PrivateNetwork);
        listen(1025);
        listen(1026);
        open();
        auto* total = child<QLabel>(w, QStringLiteral("Label1"));
        // Two listeners and no connection make two rows. The label is waited for because its text
        // need not be up to date when open() returns.
        QTRY_COMPARE(total->text(), u"Total In List: 2"_qs);
    }

    // Numbers sort as numbers and addresses by value; every click flips the
    // order, whichever column it is on.
    void sortsByValue()
    {
        requireEnvironment(Need::PrivateNetwork);
        for (quint16 port : {135, 1025, 50000, 9})
            listen(port);
        listen(80, QHostAddress(QStringLiteral("127.0.0.10")));
        listen(81, QHostAddress(QStringLiteral("127.0.0.9")));
        open();
        auto column = [this](int c) {
            QStringList texts;
            for (int row = 0; row < rows(); ++row)
                texts << cell(row, c);
            return texts;
        };
        QCOMPARE(column(0), (QStringList{u"127.0.0.1"_qs, u"127.0.0.1"_qs, u"127.0.0.1"_qs, u"127.0.0.1"_qs,
                                          u"127.0.0.9"_qs, u"127.0.0.10"_qs}));
        // As text, 9 would be the largest port and 50000 would rank below 80. The expected order
        // holds only for a numeric comparison.
        clickHeader(1);
        QCOMPARE(column(1), (QStringList{u"50000"_qs, u"1025"_qs, u"135"_qs, u"81"_qs, u"80"_qs, u"9"_qs}));
        clickHeader(1);
        QCOMPARE(column(1), (QStringList{u"9"_qs, u"80"_qs, u"81"_qs, u"135"_qs, u"1025"_qs, u"50000"_qs}));
        // Third click, so descending again: the direction alternates across columns and does not
        // start afresh on a new one.
        clickHeader(0);
        QCOMPARE(column(0).first(), u"127.0.0.10"_qs);
        QCOMPARE(column(0)[1], u"127.0.0.9"_qs);
        // The order holds across an update.
        listen(8080, QHostAddress(QStringLiteral("127.0.0.100")));
        QTest::mouseClick(child<QPushButton>(w, QStringLiteral("Command1")), Qt::LeftButton);
        QCOMPARE(column(0).first(), u"127.0.0.100"_qs);
        QCOMPARE(column(0)[1], u"127.0.0.10"_qs);
    }

    // The interval is counted in timer ticks. With 2, five ticks refresh at the second and the
    // fourth, so twice. Zero, an empty field and a word that is no number all act like 1 and
    // refresh at every tick.
    void automaticRefresh_data()
    {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("refreshes");
        QTest::newRow("60, a minute") << u"60"_qs << 60 << 1;
        QTest::newRow("60, less than a minute") << u"60"_qs << 59 << 0;
        QTest::newRow("1") << u"1"_qs << 3 << 3;
        QTest::newRow("0") << u"0"_qs << 3 << 3;
        QTest::newRow("2") << u"2"_qs << 5 << 2;
        QTest::newRow("empty") << QString() << 3 << 3;
        QTest::newRow("a word") << u"soon"_qs << 3 << 3;
    }
    void automaticRefresh()
    {
        QFETCH(QString, interval);
        QFETCH(int, ticks);
        QFETCH(int, refreshes);
        open();
        child<QLineEdit>(w, QStringLiteral("Text1"))->setText(interval);
        // Unticked, the list never refreshes by itself.
        for (int i = 0; i < ticks; ++i)
            tick();
        // The one read is that of opening the window. Ticks spent with the box unticked must not
        // count towards the interval either: in the 59-tick case they would add up to 118 and
        // cause a refresh below, where none is expected.
        QCOMPARE(table.reads, 1);
        child<QCheckBox>(w, QStringLiteral("Check1"))->setChecked(true);
        for (int i = 0; i < ticks; ++i)
            tick();
        QCOMPARE(table.reads, 1 + refreshes);
    }

    void untickingRestartsTheCount()
    {
        open();
        child<QLineEdit>(w, QStringLiteral("Text1"))->setText(u"3"_qs);
        auto* check = child<QCheckBox>(w, QStringLiteral("Check1"));
        check->setChecked(true);
        tick();
        tick();
        check->setChecked(false);
        // A tick while the box is clear. Whether the count is reset by the unticking or by this
        // tick makes no difference to the test.
        tick();
        check->setChecked(true);
        tick();
        tick();
        // Two ticks came before the pause and two after it. Had the count carried on, the first
        // tick after ticking the box again would have been the third and read the table.
        QCOMPARE(table.reads, 1);
        tick();
        QCOMPARE(table.reads, 2);
    }

    // The reader stays where it was: same top row, same selected connection,
    // though rows were added above both.
    void refreshKeepsScrollAndSelection()
    {
        requireEnvironment(Need::PrivateNetwork);
        // One address and consecutive ports, so row n holds port 20000 + n, and row 203 is port
        // 20203.
        for (quint16 port = 20000; port < 20300; ++port)
            listen(port);
        open();
        w->resize(500, 300);
        QTableView* view = list();
        view->scrollTo(view->model()->index(200, 0), QAbstractItemView::PositionAtTop);
        const int top = view->verticalScrollBar()->value();
        // Guards the later comparison: a list too short to scroll would stay at 0 and prove
        // nothing.
        QVERIFY(top > 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(203, 1)).center());
        QCOMPARE(cell(view->currentIndex().row(), 1), u"20203"_qs);

        // Ten lower ports on the same address sort above all the others and push port 20203 from
        // row 203 to row 213.
        for (quint16 port = 10000; port < 10010; ++port)
            listen(port);
        QTest::mouseClick(child<QPushButton>(w, QStringLiteral("Command1")), Qt::LeftButton);
        QCOMPARE(rows(), 310);
        // It is the scroll position that has to stay the same; the selected connection moves down
        // by ten rows beneath it.
        QCOMPARE(view->verticalScrollBar()->value(), top);
        const QModelIndexList selected = view->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(cell(selected[0].row(), 1), u"20203"_qs);
        QCOMPARE(selected[0].row(), 213);
        // The current index is separate from the selection and is where keyboard movement starts,
        // so it has to follow the connection too.
        QCOMPARE(view->currentIndex().row(), 213);
    }

    void unreadableTableLeavesTheListEmpty()
    {
        f->platform.tcpTable = &f->fakes.tcpTable;
        f->fakes.tcpTable.rows = QList<TcpTableRow>{{5, Ipv4Address::fromOctets(10, 0, 0, 1), 1, {}, 2}};
        open();
        QCOMPARE(rows(), 1);
        // An empty optional stands for a table that could not be read, as opposed to one with no
        // rows. The old row must go, and no message may appear.
        f->fakes.tcpTable.rows.reset();
        QTest::mouseClick(child<QPushButton>(w, QStringLiteral("Command1")), Qt::LeftButton);
        QCOMPARE(rows(), 0);
        QCOMPARE(f->dialogs.messages.size(), 0);
    }

    void stateDescriptions_data()
    {
        QTest::addColumn<quint32>("state");
        QTest::addColumn<QString>("description");
        // Indexed by state number. 1 to 12 have a description; 0 and 13 lie just outside that
        // range and must give an empty cell.
        const char* names[] = {"",          "closed",     "listening",  "sent",       "received",
                               "established", "fin wait 1", "fin wait 2", "close wait", "closing",
                               "last ack",  "time wait",  "TCB deleted", ""};
        for (quint32 state = 0; state <= 13; ++state)
            QTest::addRow("%u", state) << state << QString::fromLatin1(names[state]);
    }
    void stateDescriptions()
    {
        QFETCH(quint32, state);
        QFETCH(QString, description);
        f->platform.tcpTable = &f->fakes.tcpTable;
        f->fakes.tcpTable.rows = QList<TcpTableRow>{{state, {}, 0, {}, 0}};
        open();
        // The number is shown even for a state without a description. There is one row, so row 0
        // is the one under test.
        QCOMPARE(cell(0, 4), QString::number(state));
        QCOMPARE(cell(0, 5), description);
    }

    // Tab used to walk the cells of the list for ever, so that the update
    // controls could not be reached from the keyboard.
    void tabLeavesTheListAndReachesEveryControl()
    {
        f->platform.tcpTable = &f->fakes.tcpTable;
        f->fakes.tcpTable.rows = QList<TcpTableRow>{{1, {}, 80, {}, 0}, {1, {}, 443, {}, 0}};
        open();
        w->activateWindow();
        // Qt reports a focus widget only while one of its windows is active, so the checks below
        // depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), list());
        // Walks the ring both ways, since Tab and Shift+Tab could each get stuck in the list. The
        // helper returns a description of the problem, or an empty string when there is none.
        for (const bool forward : {true, false}) {
            const QString fault = WindowChecks::tabRing(w, forward);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    }

    // Typing narrows the rows to those holding the text in any column, in
    // any case; the total still counts every row.
    void filterNarrowsTheRowsNotTheTotal_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("localPorts");
        QTest::newRow("port") << u"80"_qs << QStringList{u"80"_qs, u"8080"_qs};
        QTest::newRow("address, another column") << u"10.0.0.9"_qs << QStringList{u"443"_qs};
        QTest::newRow("description, any case") << u"ESTAB"_qs << QStringList{u"443"_qs, u"8080"_qs};
        QTest::newRow("nothing holds it") << u"zzz"_qs << QStringList{};
    }
    void filterNarrowsTheRowsNotTheTotal()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, localPorts);
        f->platform.tcpTable = &f->fakes.tcpTable;
        const Ipv4Address local = Ipv4Address::fromOctets(127, 0, 0, 1);
        f->fakes.tcpTable.rows = QList<TcpTableRow>{
            {2, local, 80, {}, 0},
            {5, local, 443, Ipv4Address::fromOctets(10, 0, 0, 9), 5000},
            {2, local, 22, {}, 0},
            {5, local, 8080, Ipv4Address::fromOctets(10, 0, 0, 7), 5001},
        };
        open();
        auto* filter = child<QLineEdit>(w, QStringLiteral("txtFilter"));
        auto* showing = child<QLabel>(w, QStringLiteral("lblShowing"));
        // Without a filter the label is empty and does not say that 4 of 4 are shown.
        QCOMPARE(showing->text(), QString());
        filter->setFocus();
        QTest::keyClicks(filter, typed);

        QStringList shown;
        for (int row = 0; row < rows(); ++row)
            shown << cell(row, 1);
        QCOMPARE(shown, localPorts);
        QCOMPARE(showing->text(), u"Showing %1 of 4"_qs.arg(localPorts.size()));
        QTRY_COMPARE(child<QLabel>(w, QStringLiteral("Label1"))->text(), u"Total In List: 4"_qs);

        // Emptied, every row is back and the words go.
        filter->clear();
        // clear() changes the text without a key press, and the rows have to follow that as well.
        QCOMPARE(rows(), 4);
        QCOMPARE(showing->text(), QString());
    }

    // The automatic refresh brings new rows through the same filter and
    // keeps the selected connection selected; the count follows.
    void automaticRefreshKeepsFilterAndSelection()
    {
        f->platform.tcpTable = &f->fakes.tcpTable;
        const Ipv4Address local = Ipv4Address::fromOctets(127, 0, 0, 1);
        // This local hides the member of the same name. Changes to it reach the window only once
        // it is assigned to the fake again and the table is reread.
        QList<TcpTableRow> table;
        for (quint16 port = 7000; port < 7100; ++port)
            table << TcpTableRow{2, local, port, {}, 0};
        f->fakes.tcpTable.rows = table;
        open();
        child<QLineEdit>(w, QStringLiteral("Text1"))->setText(u"1"_qs);
        child<QCheckBox>(w, QStringLiteral("Check1"))->setChecked(true);
        auto* filter = child<QLineEdit>(w, QStringLiteral("txtFilter"));
        QTest::keyClicks(filter, u"705"_qs);
        // Of 7000 to 7099 only 7050 to 7059 contain 705, so row 3 is port 7053.
        QCOMPARE(rows(), 10);
        QTableView* view = list();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(3, 1)).center());
        QCOMPARE(cell(view->currentIndex().row(), 1), u"7053"_qs);

        // New connections above and among the filtered ones, one that the
        // filter hides, and one gone.
        table.removeAt(50); // 7050
        table.prepend(TcpTableRow{2, local, 705, {}, 0});
        table.prepend(TcpTableRow{2, local, 6999, {}, 0});
        f->fakes.tcpTable.rows = table;
        tick();

        QCOMPARE(filter->text(), u"705"_qs);
        QStringList shown;
        for (int row = 0; row < rows(); ++row)
            shown << cell(row, 1);
        QCOMPARE(shown, (QStringList{u"705"_qs, u"7051"_qs, u"7052"_qs, u"7053"_qs, u"7054"_qs, u"7055"_qs,
                                     u"7056"_qs, u"7057"_qs, u"7058"_qs, u"7059"_qs}));
        // In the filtered list 7053 is at row 3 before and after, as 705 takes the place of 7050.
        // Among all rows it moves from 53 to 54, so a selection restored by its old place in the
        // whole table would land on 7052.
        const QModelIndexList selected = view->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(cell(selected[0].row(), 1), u"7053"_qs);
        QCOMPARE(cell(view->currentIndex().row(), 1), u"7053"_qs);
        // 100 rows less one plus two make 101; the hidden 6999 counts in the total but not among
        // those shown.
        QCOMPARE(child<QLabel>(w, QStringLiteral("lblShowing"))->text(), u"Showing 10 of 101"_qs);
        QTRY_COMPARE(child<QLabel>(w, QStringLiteral("Label1"))->text(), u"Total In List: 101"_qs);
    }

    void layoutAndAccessibility()
    {
        open();
        QCOMPARE(w->windowTitle(), u"NetStat"_qs);
        const QString fault = WindowChecks::fitsAtMinimumSize(w);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const QString clash = WindowChecks::accessibleNamesUnique(w);
        QVERIFY2(clash.isEmpty(), qPrintable(clash));
        auto* total = child<QLabel>(w, QStringLiteral("Label1"));
        // Assistive technology has to hear the current total, not a fixed name.
        QCOMPARE(QAccessible::queryAccessibleInterface(total)->text(QAccessible::Name), total->text());
        // The first five columns share the width, from the first showing on;
        // the sixth keeps its own.
        QVERIFY(list()->columnWidth(0) >= list()->width() / 5 - 10);
        w->resize(800, 400);
        // Delivers the layout events that the resize has posted, so the widths read next are the
        // settled ones.
        QCoreApplication::sendPostedEvents();
        const int width = list()->columnWidth(0);
        for (int column = 1; column < 5; ++column)
            QCOMPARE(list()->columnWidth(column), width);
        // Five columns of more than 120 take over 600 of the 800 pixels, which shows that they
        // grew with the window.
        QVERIFY(width > 120);
    }
};

// The moc file is included below because the Q_OBJECT class is declared in this .cpp and not in a
// header.
HALVIX_PRIVATE_NETWORK_MAIN(TestFrmNetStat3)

#include "tst_frmnetstat3.moc"
