#include "netstate/ciphelper.h"
#include "netstate/trafficindicator.h"

#include "core/runtimeerror.h"
#include "netstate/interfacerows.h"
#include "support/fakeplatform.h"
#include "support/scripteddialogs.h"

#include <QTest>

class TestCIpHelper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsAndFieldsOfOneRead()
    {
        FakeInterfaceTable table;
        ScriptedDialogs dialogs;
        NotSupportedNotice notice;
        InterfaceRow eth = interfaceRow(2, "eth0", 6, 5'000'000'000ULL, 3);
        eth.description = QStringLiteral("eth0 (pci 0000:00:03.0)");
        eth.physicalAddress = QByteArray::fromHex("000a959d6816");
        eth.mtu = 1500;
        eth.speed = 1'000'000'000;
        eth.outputQueueLength = 1000;
        InterfaceRow ppp = interfaceRow(3, "ppp0", 23);
        table.rows = {interfaceRow(1, "lo", 24), eth, ppp};

        CIpHelper helper(table, dialogs, notice);
        QCOMPARE(helper.BytesReceived(), 0u); // nothing read yet
        const CInterfaces& rows = helper.Interfaces();
        QCOMPARE(rows.Count(), 3);
        QCOMPARE(rows.Item(1).row.name, QStringLiteral("lo"));
        QCOMPARE(rows.Item(1).row.type, 24);
        const CInterface& second = rows.Item(2);
        QCOMPARE(second.row.description, QStringLiteral("eth0 (pci 0000:00:03.0)"));
        QCOMPARE(second.AdapterAddress(), QStringLiteral("00-0A-95-9D-68-16"));
        QCOMPARE(second.row.octetsReceived, 5'000'000'000ULL);
        QCOMPARE(second.row.mtu, 1500u);
        QCOMPARE(second.row.speed, 1'000'000'000ULL);
        QCOMPARE(second.row.index, 2);
        QCOMPARE(rows.Item(3).AdapterAddress(), QString());

        QStringList names;
        for (const CInterface& entry : rows)
            names << entry.row.name;
        QCOMPARE(names, (QStringList{"lo", "eth0", "ppp0"}));
    }

    void itemAndRemoveCountFromOne()
    {
        CInterfaces rows;
        for (const char* name : {"lo", "eth0", "eth1"})
            rows.Add(CInterface{interfaceRow(rows.Count() + 1, name, 6)});
        rows.Remove(2);
        QCOMPARE(rows.Count(), 2);
        QCOMPARE(rows.Item(2).row.name, QStringLiteral("eth1"));
        for (int bad : {0, 3, -1}) {
            QVERIFY_THROWS_EXCEPTION(RuntimeError, rows.Item(bad));
            QVERIFY_THROWS_EXCEPTION(RuntimeError, rows.Remove(bad));
        }
        QCOMPARE(rows.Count(), 2);
    }

    void everyGetReadsTheTableAgain()
    {
        FakeInterfaceTable table;
        ScriptedDialogs dialogs;
        NotSupportedNotice notice;
        CIpHelper helper(table, dialogs, notice);
        table.rows = loopbackAndEthernet(0, 100, 10);
        helper.Interfaces();
        table.rows = loopbackAndEthernet(0, 200, 20);
        QCOMPARE(helper.BytesReceived(), 100u); // the totals of the last read
        QCOMPARE(helper.Interfaces().Item(2).row.octetsReceived, 200u);
        QCOMPARE(helper.BytesReceived(), 200u);
        QCOMPARE(table.reads, 2);
    }

    void failedReadsGiveNoRows()
    {
        FakeInterfaceTable table;
        table.rows = loopbackAndEthernet(0, 100, 10);
        ScriptedDialogs dialogs;
        NotSupportedNotice notice;
        CIpHelper helper(table, dialogs, notice);
        helper.Interfaces();
        table.status = InterfaceTable::Status::Failed;
        QCOMPARE(helper.Interfaces().Count(), 0);
        QCOMPARE(helper.BytesReceived(), 0u);
        QVERIFY(dialogs.messages.isEmpty()); // a passing failure is not reported
    }

    void notSupportedIsToldOnceForEveryPoller()
    {
        FakeInterfaceTable table;
        table.status = InterfaceTable::Status::NotSupported;
        ScriptedDialogs dialogs;
        NotSupportedNotice notice;
        CIpHelper indicator(table, dialogs, notice);
        CIpHelper monitor(table, dialogs, notice);
        for (int poll = 0; poll < 8; ++poll) {
            QCOMPARE(indicator.Interfaces().Count(), 0);
            QCOMPARE(monitor.Interfaces().Count(), 0);
        }
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text, QStringLiteral("IP Helper is not supported by this system."));
        QCOMPARE(dialogs.messages[0].title, QStringLiteral("Halvix"));
        QCOMPARE(dialogs.messages[0].icon, MessageIcon::None);
        QCOMPARE(dialogs.messages[0].buttons, MessageButtons::Ok);
    }

    void noSecondMessageBehindAnOpenOne()
    {
        // While the box is open its event loop runs the other poller's
        // timer, which finds the table unsupported too.
        struct PollingDialogs : ScriptedDialogs
        {
            CIpHelper* other = nullptr;
            MessageResult messageBox(const QString& text, const QString& title, MessageIcon icon,
                                     MessageButtons buttons) override
            {
                if (other)
                    other->Interfaces();
                return ScriptedDialogs::messageBox(text, title, icon, buttons);
            }
        } dialogs;
        FakeInterfaceTable table;
        table.status = InterfaceTable::Status::NotSupported;
        NotSupportedNotice notice;
        CIpHelper first(table, dialogs, notice);
        CIpHelper second(table, dialogs, notice);
        dialogs.other = &second;
        first.Interfaces();
        QCOMPARE(dialogs.messages.size(), 1);
    }

    void statusBarPicture_data() { addTrafficCases(); }
    void statusBarPicture()
    {
        QFETCH(QList<InterfaceRow>, before);
        QFETCH(QList<InterfaceRow>, after);
        QFETCH(int, statusBar);
        FakeInterfaceTable table;
        ScriptedDialogs dialogs;
        FakeMainWindow mainWindow;
        TrafficIndicator indicator(table, dialogs, mainWindow);
        table.rows = before;
        indicator.UpdateTrafficIcon();
        table.rows = after;
        indicator.UpdateTrafficIcon();
        QCOMPARE(mainWindow.trafficPicture, statusBar);
    }

    void firstPollCountsEverythingSoFar()
    {
        FakeInterfaceTable table;
        table.rows = loopbackAndEthernet(0, 100, 0);
        ScriptedDialogs dialogs;
        FakeMainWindow mainWindow;
        TrafficIndicator indicator(table, dialogs, mainWindow);
        indicator.UpdateTrafficIcon();
        QCOMPARE(mainWindow.trafficPicture, 2);
        indicator.UpdateTrafficIcon();
        QCOMPARE(mainWindow.trafficPicture, 4);
    }
};

QTEST_GUILESS_MAIN(TestCIpHelper)
#include "tst_ciphelper.moc"
