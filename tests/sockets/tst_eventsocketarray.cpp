#include "core/runtimeerror.h"
#include "sockets/eventsocketarray.h"
#include "support/environment.h"
#include "support/fakeplatform.h"
#include "support/privatenetwork.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

namespace {

const QString loopback = QStringLiteral("127.0.0.1");

// A port on 127.0.0.1 that refuses: free in the private namespace.
constexpr quint16 closedPort = 5;

} // namespace

class TestEventSocketArray : public QObject
{
    Q_OBJECT

    QTcpServer server;
    FakePlatform fakes;

private Q_SLOTS:
    void initTestCase()
    {
        requireEnvironment(Need::PrivateNetwork);
        QVERIFY(server.listen(QHostAddress::LocalHost));
    }

    void membersRaiseEventsWithTheirIndex()
    {
        EventSocketArray array(fakes.connector, fakes.resolver);
        QVERIFY(array.exists(0));
        QSignalSpy connected(&array, &EventSocketArray::Connected);
        QSignalSpy failed(&array, &EventSocketArray::Error);
        QVERIFY(array.load(1)->Connect(loopback, closedPort));
        QVERIFY(array.load(2)->Connect(loopback, server.serverPort()));
        QVERIFY(array.load(3)->Connect(loopback, closedPort));
        QTRY_COMPARE(connected.count() + failed.count(), 3);
        QCOMPARE(connected.count(), 1);
        QCOMPARE(connected.at(0).at(0).toInt(), 2);
        QList<int> failedIndexes{failed.at(0).at(0).toInt(), failed.at(1).at(0).toInt()};
        std::sort(failedIndexes.begin(), failedIndexes.end());
        QCOMPARE(failedIndexes, (QList<int>{1, 3}));
        // A member's fault comes as the number and text a window shows.
        QCOMPARE(failed.at(0).at(1).toInt(), 10061);
        QCOMPARE(failed.at(0).at(2).toString(), QStringLiteral("Connection refused"));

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
    TestEventSocketArray test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_eventsocketarray.moc"
