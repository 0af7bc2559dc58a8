#include "shell/appsettings.h"
#include "shell/settingsstore.h"

#include <QTest>

class TestAppSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultsOnAnEmptyStore()
    {
        TemporarySettingsStore store;
        const AppSettings s = LoadSettings();
        QCOMPARE(s.maximise, 0);
        QCOMPARE(s.startupsound, 1);
        QCOMPARE(s.shutdownsound, 1);
        QCOMPARE(s.bandwidth, 1);
        QCOMPARE(s.alwaysontop, 0);
        QCOMPARE(s.WebUpdateURL, MakerWebPage + QStringLiteral("/download/halvix/halvix2.txt"));
    }

    void roundTripStoresText()
    {
        TemporarySettingsStore store;
        AppSettings s;
        s.maximise = 1;
        s.startupsound = 0;
        s.shutdownsound = 0;
        s.bandwidth = 0;
        s.alwaysontop = 1;
        s.WebUpdateURL = QStringLiteral("http://127.0.0.1:8080/v.txt");
        SaveSettings(s);

        QCOMPARE(store.read(QStringLiteral("Settings/maximise")), QVariant(QStringLiteral("1")));
        QCOMPARE(store.read(QStringLiteral("Settings/startupsound")), QVariant(QStringLiteral("0")));
        QCOMPARE(store.read(QStringLiteral("Web Update/WebUpdateURL")), QVariant(s.WebUpdateURL));

        const AppSettings back = LoadSettings();
        QCOMPARE(back.maximise, 1);
        QCOMPARE(back.startupsound, 0);
        QCOMPARE(back.shutdownsound, 0);
        QCOMPARE(back.bandwidth, 0);
        QCOMPARE(back.alwaysontop, 1);
        QCOMPARE(back.WebUpdateURL, s.WebUpdateURL);
    }

    void unreadableSwitchReadsAsDefault_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("letters") << "abc" << 1;
        QTest::newRow("beyond 16 bits") << "99999" << 1;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("fraction") << "1.5" << 1;
        QTest::newRow("two is kept") << "2" << 2;
        QTest::newRow("blanks around") << " 0 " << 0;
        QTest::newRow("negative") << "-1" << -1;
    }
    void unreadableSwitchReadsAsDefault()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        TemporarySettingsStore store;
        store.write(QStringLiteral("Settings/bandwidth"), stored);
        QCOMPARE(int(LoadSettings().bandwidth), expected);
    }
};

QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
