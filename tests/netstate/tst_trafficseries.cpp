#include "netstate/trafficseries.h"

#include <QTest>

constexpr quint64 KB = 1ULL << 10;
constexpr quint64 MB = 1ULL << 20;
constexpr quint64 GB = 1ULL << 30;

class TestTrafficSeries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // The unit is the one in which the largest rate reads under 1000; the
    // top the next of 1, 2 or 5 times a power of ten.
    void rateAxis_data()
    {
        QTest::addColumn<quint64>("largest");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("step");
        QTest::newRow("nothing") << quint64(0) << "B/s" << 10.0 << 2.0;
        QTest::newRow("10 B/s") << quint64(10) << "B/s" << 10.0 << 2.0;
        QTest::newRow("11 B/s") << quint64(11) << "B/s" << 20.0 << 5.0;
        QTest::newRow("100 B/s is a top") << quint64(100) << "B/s" << 100.0 << 20.0;
        QTest::newRow("101 B/s") << quint64(101) << "B/s" << 200.0 << 50.0;
        QTest::newRow("300 B/s") << quint64(300) << "B/s" << 500.0 << 100.0;
        QTest::newRow("999 B/s") << quint64(999) << "B/s" << 1000.0 << 200.0;
        QTest::newRow("1000 B/s") << quint64(1000) << "KB/s" << 1.0 << 0.2;
        QTest::newRow("1 KB/s") << KB << "KB/s" << 1.0 << 0.2;
        QTest::newRow("1.5 KB/s") << KB * 3 / 2 << "KB/s" << 2.0 << 0.5;
        QTest::newRow("999 KB/s") << 999 * KB << "KB/s" << 1000.0 << 200.0;
        QTest::newRow("1000 KB/s") << 1000 * KB << "MB/s" << 1.0 << 0.2;
        QTest::newRow("3 MB/s") << 3 * MB << "MB/s" << 5.0 << 1.0;
        QTest::newRow("1000 MB/s") << 1000 * MB << "GB/s" << 1.0 << 0.2;
        QTest::newRow("40 GB/s") << 40 * GB << "GB/s" << 50.0 << 10.0;
        QTest::newRow("GB/s is the largest unit") << 4000 * GB << "GB/s" << 5000.0 << 1000.0;
        QTest::newRow("2^64 - 1") << ~quint64(0) << "GB/s" << 2e10 << 5e9;
    }
    void rateAxis()
    {
        QFETCH(quint64, largest);
        QFETCH(QString, unit);
        QFETCH(double, top);
        QFETCH(double, step);
        const RateAxis axis = RateAxis::forLargest(largest);
        QCOMPARE(axis.unit, unit);
        QCOMPARE(axis.top, top);
        QCOMPARE(axis.step, step);
        QVERIFY(axis.inUnits(largest) <= axis.top);
    }

    void rateTexts_data()
    {
        QTest::addColumn<quint64>("rate");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << quint64(0) << "0 B/s";
        QTest::newRow("999 B/s") << quint64(999) << "999 B/s";
        QTest::newRow("1000 B/s") << quint64(1000) << "0.98 KB/s";
        QTest::newRow("1.5 KB/s") << KB * 3 / 2 << "1.50 KB/s";
        QTest::newRow("12.3 MB/s") << quint64(12.34 * MB) << "12.3 MB/s";
        QTest::newRow("640 MB/s") << 640 * MB << "640 MB/s";
        QTest::newRow("2 GB/s") << 2 * GB << "2.00 GB/s";
        QTest::newRow("no group separator") << 12345 * GB << "12345 GB/s";
    }
    void rateTexts()
    {
        QFETCH(quint64, rate);
        QFETCH(QString, text);
        QCOMPARE(rateText(rate), text);
    }

    // The largest rate follows what the ring keeps, received or sent,
    // when the largest one leaves and when a smaller one does.
    void largestOfWhatIsKept()
    {
        TrafficSeries series;
        QCOMPARE(series.largest(), quint64(0));
        series.add({5, 900});
        series.add({7000, 1});
        for (int i = 2; i < TrafficSeries::Capacity; ++i)
            series.add({quint64(i), 0});
        QCOMPARE(series.count(), TrafficSeries::Capacity);
        QCOMPARE(series.largest(), quint64(7000));
        series.add({3, 3}); // {5, 900} leaves
        QCOMPARE(series.largest(), quint64(7000));
        QCOMPARE(series.at(0).received, quint64(7000));
        series.add({3, 3}); // the largest leaves
        QCOMPARE(series.largest(), quint64(TrafficSeries::Capacity - 1));
        QCOMPARE(series.at(TrafficSeries::Capacity - 1).sent, quint64(3));
        for (int i = 0; i < TrafficSeries::Capacity; ++i)
            series.add({0, 0});
        QCOMPARE(series.largest(), quint64(0));
    }
};

QTEST_APPLESS_MAIN(TestTrafficSeries)
#include "tst_trafficseries.moc"
