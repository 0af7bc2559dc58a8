#include "netstate/frmbandwidth.h"

#include "netstate/interfacerows.h"
#include "netstate/trafficgraph.h"
#include "support/windowchecks.h"
#include "support/windowfixture.h"
#include "ui/imagelists.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QTimer>

namespace {

QImage shown(QLabel* label)
{
    return label->pixmap().toImage();
}

QImage picture(const QIcon& icon)
{
    return icon.pixmap(32, 32).toImage();
}

constexpr quint64 KB = 1ULL << 10;
constexpr quint64 MB = 1ULL << 20;
constexpr quint64 GB = 1ULL << 30;

// Whole kilobytes of an estimate label ("123 Kb").
quint64 labelKb(const QString& text)
{
    return text.section(QLatin1Char(' '), 0, 0).toULongLong();
}

// The labels round each total to whole kilobytes before subtracting; the
// graph keeps the bytes. A rate of whole kilobytes reads the same in both,
// any other within the rounding.
bool sameRate(quint64 graphBytes, quint64 rate, const QString& label)
{
    const quint64 kb = labelKb(label);
    if (rate % KB == 0)
        return graphBytes == kb * KB;
    return (graphBytes > kb * KB ? graphBytes - kb * KB : kb * KB - graphBytes) < KB;
}

} // namespace

class TestFrmBandwidth : public QObject
{
    Q_OBJECT

    // Opens the window with its timers stopped, so that the test drives
    // each poll.
    FrmBandwidth* openStill(WindowFixture& f)
    {
        auto* w = f.open<FrmBandwidth>(Tool::FrmBandwidth);
        child<QTimer>(w, QStringLiteral("Timer1"))->stop();
        child<QTimer>(w, QStringLiteral("Timer2"))->stop();
        return w;
    }
    static QString text(FrmBandwidth* w, const char* name) { return child<QLabel>(w, QLatin1String(name))->text(); }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void looksAsDesigned()
    {
        WindowFixture f;
        auto* w = f.open<FrmBandwidth>(Tool::FrmBandwidth);
        QCOMPARE(w->windowTitle(), QStringLiteral("Bandwidth Monitor"));
        QCOMPARE(child<QTimer>(w, QStringLiteral("Timer1"))->interval(), 250);
        QCOMPARE(child<QTimer>(w, QStringLiteral("Timer2"))->interval(), 1000);
        QVERIFY(child<QTimer>(w, QStringLiteral("Timer1"))->isActive());
        QVERIFY(child<QTimer>(w, QStringLiteral("Timer2"))->isActive());
        QCOMPARE(text(w, "Label9"), QStringLiteral("0 KB"));
        QCOMPARE(text(w, "Label10"), QStringLiteral("0 KB"));
        QVERIFY2(WindowChecks::noHiddenControls(w).isEmpty(), qPrintable(WindowChecks::noHiddenControls(w)));
        QCOMPARE(shown(child<QLabel>(w, QStringLiteral("Image1"))), picture(ImageList3::icon(2)));
        QCOMPARE(shown(child<QLabel>(w, QStringLiteral("Image2"))), picture(ImageList2::icon(5)));
        QVERIFY2(WindowChecks::fitsAtMinimumSize(w).isEmpty(), qPrintable(WindowChecks::fitsAtMinimumSize(w)));
        QVERIFY2(WindowChecks::accessibleNamesUnique(w).isEmpty(),
                 qPrintable(WindowChecks::accessibleNamesUnique(w)));
    }

    void valueLabelsReadTheirValue()
    {
        WindowFixture f;
        f.fakes.interfaces.rows = loopbackAndEthernet(0, 2048, 4096);
        auto* w = openStill(f);
        w->UpdateTraffic();
        for (auto [name, what] : {std::pair{"lblType", "Interface Type"}, std::pair{"lblRecv", "Received"},
                                  std::pair{"lblSent", "Sent"}, std::pair{"Label9", "Estimated Download Speed"},
                                  std::pair{"Label10", "Estimated Upload Speed"}}) {
            auto* label = child<QLabel>(w, QLatin1String(name));
            QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label);
            QCOMPARE(reader->text(QAccessible::Name), label->text());
            QCOMPARE(reader->text(QAccessible::Description), QLatin1String(what));
        }
    }

    void typeOfTheFirstRow_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1") << 1 << "Other";
        QTest::newRow("6") << 6 << "Ethernet";
        QTest::newRow("9") << 9 << "TokenRing";
        QTest::newRow("15") << 15 << "FDDI";
        QTest::newRow("23") << 23 << "PPP";
        QTest::newRow("24") << 24 << "Loopback";
        QTest::newRow("28") << 28 << "SLIP";
        QTest::newRow("71 leaves the label") << 71 << "PPP";
    }
    void typeOfTheFirstRow()
    {
        QFETCH(int, type);
        QFETCH(QString, shown);
        WindowFixture f;
        auto* w = openStill(f);
        QCOMPARE(text(w, "lblType"), QString()); // empty until the first poll
        f.fakes.interfaces.rows = {interfaceRow(1, "ppp0", 23), interfaceRow(2, "lo", 24)};
        w->UpdateTraffic();
        f.fakes.interfaces.rows = {interfaceRow(1, "x", type), interfaceRow(2, "lo", 24)};
        w->UpdateTraffic();
        QCOMPARE(text(w, "lblType"), shown);
        // An empty table keeps the last type.
        f.fakes.interfaces.rows.clear();
        w->UpdateTraffic();
        QCOMPARE(text(w, "lblType"), shown);
    }

    void kilobyteTexts_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0 is empty") << quint64(0) << "";
        QTest::newRow("511 rounds to nothing") << quint64(511) << "";
        QTest::newRow("512") << quint64(512) << "1";
        QTest::newRow("1023") << quint64(1023) << "1";
        QTest::newRow("1024") << quint64(1024) << "1";
        QTest::newRow("1536 rounds up") << quint64(1536) << "2";
        QTest::newRow("grouped") << quint64(1'234'567'890) << "1,205,633";
        QTest::newRow("past 2^32") << quint64(5'000'000'000ULL) << "4,882,813";
        QTest::newRow("past 2^53") << quint64(1ULL << 60) << "1,125,899,906,842,624";
    }
    void kilobyteTexts()
    {
        QFETCH(quint64, bytes);
        QFETCH(QString, shown);
        WindowFixture f;
        // Received on one card, sent on another; lo's share is left out.
        f.fakes.interfaces.rows = {interfaceRow(1, "lo", 24, 7777, 7777), interfaceRow(2, "eth0", 6, bytes, 0),
                                   interfaceRow(3, "eth1", 6, 0, bytes)};
        auto* w = openStill(f);
        w->UpdateTraffic();
        QCOMPARE(text(w, "lblRecv"), shown);
        QCOMPARE(text(w, "lblSent"), shown);
    }

    void trafficPicture_data() { addTrafficCases(); }
    void trafficPicture()
    {
        QFETCH(QList<InterfaceRow>, before);
        QFETCH(QList<InterfaceRow>, after);
        QFETCH(int, bandwidthWindow);
        WindowFixture f;
        f.fakes.interfaces.rows = before;
        auto* w = openStill(f);
        w->UpdateTraffic();
        f.fakes.interfaces.rows = after;
        w->UpdateTraffic();
        auto* image1 = child<QLabel>(w, QStringLiteral("Image1"));
        QCOMPARE(shown(image1), picture(ImageList1::icon(bandwidthWindow)));
        const char* const meaning[] = {"No traffic", "Sending", "Receiving", "Receiving and sending"};
        QCOMPARE(QAccessible::queryAccessibleInterface(image1)->text(QAccessible::Description),
                 QLatin1String(meaning[bandwidthWindow - 1]));
    }

    void estimatesFromTheFirstReadingOn()
    {
        WindowFixture f;
        auto* w = openStill(f);
        auto poll = [&](quint64 receivedKb, quint64 sentKb) {
            f.fakes.interfaces.rows = loopbackAndEthernet(50 * 1024, receivedKb * 1024, sentKb * 1024);
            w->UpdateTraffic();
        };
        auto estimates = [&] { return QStringList{text(w, "Label9"), text(w, "Label10")}; };

        w->Timer2_Timer(); // before any poll
        QCOMPARE(estimates(), (QStringList{"0 KB", "0 KB"}));
        poll(100'000, 2'000);
        w->Timer2_Timer(); // one reading: nothing to compare with yet
        QCOMPARE(estimates(), (QStringList{"0 KB", "0 KB"}));
        poll(100'050, 2'005);
        poll(100'123, 2'005);
        w->Timer2_Timer();
        QCOMPARE(estimates(), (QStringList{"123 Kb", "5 Kb"}));
        QCOMPARE(text(w, "lblRecv"), QStringLiteral("100,123"));
        w->Timer2_Timer();
        QCOMPARE(estimates(), (QStringList{"0 Kb", "0 Kb"}));
        poll(1'100'123, 2'006);
        w->Timer2_Timer();
        QCOMPARE(estimates(), (QStringList{"1000000 Kb", "1 Kb"}));
        // An interface that goes away takes its counters with it.
        poll(10, 6);
        w->Timer2_Timer();
        QCOMPARE(estimates(), (QStringList{"0 Kb", "0 Kb"}));
    }

    // One second at a time: the totals grow by the rates over the four
    // polls of a second, then the estimate runs. The graph gets the rates
    // the labels show, and its rate axis takes the unit of the largest.
    void graphHoldsTheRatesTheTableShows()
    {
        struct Second
        {
            quint64 received;
            quint64 sent;
            const char* unit;
        };
        const Second seconds[] = {
            {0, 0, "B/s"},           {600, 40, "B/s"},   {999, 999, "B/s"},         {5 * KB, KB, "KB/s"},
            {333, 800 * KB, "KB/s"}, {3 * MB, 2 * KB, "MB/s"}, {700 * MB, 0, "MB/s"}, {2 * GB, 5 * GB, "GB/s"},
            {10, 10, "GB/s"},
        };
        WindowFixture f;
        f.mainWindow.trafficGraph = true;
        auto* w = openStill(f);
        auto* graph = child<TrafficGraph>(w, QStringLiteral("picGraph"));
        quint64 received = 77 * MB;
        quint64 sent = 5 * KB;
        auto poll = [&] {
            f.fakes.interfaces.rows = loopbackAndEthernet(1000, received, sent);
            w->UpdateTraffic();
        };
        poll();
        w->Timer2_Timer(); // the first reading: nothing to compare with yet
        QCOMPARE(w->trafficSeries().count(), 0);

        for (const Second& second : seconds) {
            for (int quarter = 1; quarter <= 4; ++quarter) {
                received += second.received / 4 + (quarter == 4 ? second.received % 4 : 0);
                sent += second.sent / 4 + (quarter == 4 ? second.sent % 4 : 0);
                poll();
            }
            w->Timer2_Timer();
            const int index = int(&second - seconds);
            QCOMPARE(w->trafficSeries().count(), index + 1);
            const TrafficSample& shown = w->trafficSeries().at(index);
            QVERIFY2(sameRate(shown.received, second.received, text(w, "Label9")),
                     qPrintable(QStringLiteral("second %1: %2 B against %3").arg(index).arg(shown.received).arg(text(w, "Label9"))));
            QVERIFY2(sameRate(shown.sent, second.sent, text(w, "Label10")),
                     qPrintable(QStringLiteral("second %1: %2 B against %3").arg(index).arg(shown.sent).arg(text(w, "Label10"))));
            QCOMPARE(graph->axis().unit, QLatin1String(second.unit));
        }
        // Earlier seconds stay as they were, oldest first.
        for (int i = 0; i < int(std::size(seconds)); ++i) {
            QCOMPARE(w->trafficSeries().at(i).received, seconds[i].received);
            QCOMPARE(w->trafficSeries().at(i).sent, seconds[i].sent);
        }
        QVERIFY(graph->accessibleDescription().startsWith(QStringLiteral("Received 10 B/s, sent 10 B/s")));
    }

    // Five minutes after the largest second, the axis goes back to the
    // unit of what is left.
    void graphKeepsFiveMinutes()
    {
        WindowFixture f;
        f.mainWindow.trafficGraph = true;
        auto* w = openStill(f);
        quint64 received = 0;
        auto second = [&](quint64 rate) {
            received += rate;
            f.fakes.interfaces.rows = loopbackAndEthernet(0, received, 0);
            w->UpdateTraffic();
            w->Timer2_Timer();
        };
        second(0);
        second(3 * GB);
        auto* graph = child<TrafficGraph>(w, QStringLiteral("picGraph"));
        for (int i = 1; i < TrafficSeries::Capacity; ++i)
            second(100 + quint64(i % 7));
        QCOMPARE(w->trafficSeries().count(), TrafficSeries::Capacity);
        QCOMPARE(w->trafficSeries().at(0).received, 3 * GB);
        QCOMPARE(graph->axis().unit, QStringLiteral("GB/s"));
        QVERIFY(!w->grab().isNull()); // a full ring paints

        second(20);
        QCOMPARE(w->trafficSeries().count(), TrafficSeries::Capacity);
        QCOMPARE(w->trafficSeries().at(0).received, quint64(101));
        QCOMPARE(w->trafficSeries().at(TrafficSeries::Capacity - 1).received, quint64(20));
        QCOMPARE(graph->axis().unit, QStringLiteral("B/s"));
        QCOMPARE(graph->axis().top, 200.0);
    }

    // Off by default. Ctrl+G (also in the window's context menu) shows the
    // graph under the table and keeps the choice; again hides it, and the
    // window is as it was.
    void graphOptionShowsAndHides()
    {
        WindowFixture f;
        f.fakes.interfaces.rows = loopbackAndEthernet(0, 4096, 0);
        auto* w = openStill(f);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY(!w->findChild<TrafficGraph*>());
        const QSize designed = w->size();
        auto* option = child<QAction>(w, QStringLiteral("mnuGraph"));
        QVERIFY(w->actions().contains(option));
        QCOMPARE(w->contextMenuPolicy(), Qt::ActionsContextMenu);

        QTest::keyClick(w, Qt::Key_G, Qt::ControlModifier);
        auto* graph = child<TrafficGraph>(w, QStringLiteral("picGraph"));
        QVERIFY(f.mainWindow.trafficGraph);
        QVERIFY(option->isChecked());
        QTRY_VERIFY(graph->isVisible());
        QVERIFY(w->height() > designed.height() + 100);
        const QRect table = child<QWidget>(w, QStringLiteral("Frame1"))->geometry();
        QVERIFY(graph->geometry().top() >= table.bottom());
        QVERIFY2(WindowChecks::fitsAtMinimumSize(w).isEmpty(), qPrintable(WindowChecks::fitsAtMinimumSize(w)));
        QVERIFY2(WindowChecks::accessibleNamesUnique(w).isEmpty(),
                 qPrintable(WindowChecks::accessibleNamesUnique(w)));

        QTest::keyClick(w, Qt::Key_G, Qt::ControlModifier);
        QVERIFY(!f.mainWindow.trafficGraph);
        QVERIFY(!w->findChild<TrafficGraph*>());
        QCOMPARE(w->size(), designed);
        QVERIFY2(WindowChecks::noHiddenControls(w).isEmpty(), qPrintable(WindowChecks::noHiddenControls(w)));
    }

    void pollsWhileOpen()
    {
        WindowFixture f;
        f.fakes.interfaces.rows = loopbackAndEthernet(0, 4096, 0);
        f.open<FrmBandwidth>(Tool::FrmBandwidth);
        QTRY_VERIFY(f.fakes.interfaces.reads >= 3);
        f.tools().find(Tool::FrmBandwidth)->closeWindow();
        QTRY_VERIFY(!f.tools().find(Tool::FrmBandwidth));
    }
};

QTEST_MAIN(TestFrmBandwidth)
#include "tst_frmbandwidth.moc"
