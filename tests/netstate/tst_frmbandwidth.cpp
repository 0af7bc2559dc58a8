#include "netstate/frmbandwidth.h"

#include "netstate/interfacerows.h"
#include "support/windowchecks.h"
#include "support/windowfixture.h"
#include "ui/imagelists.h"

#include <QAccessible>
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
