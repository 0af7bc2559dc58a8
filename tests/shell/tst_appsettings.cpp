/*
 * Checks that the settings survive a save and a load, and what is read when the store is empty or
 * holds odd text. LoadSettings and SaveSettings are given no store, so each test first creates a
 * TemporarySettingsStore, which redirects the per-user path to a fresh folder. Without that step
 * they would work on the user's own settings.
 */
#include "shell/appsettings.h"
#include "shell/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
        // Each switch gets the opposite of its default, so one that is lost on the way shows up as
        // its default.
        AppSettings s;
        s.maximise = 1;
        s.startupsound = 0;
        s.shutdownsound = 0;
        s.bandwidth = 0;
        s.alwaysontop = 1;
        s.WebUpdateURL = QStringLiteral("http://127.0.0.1:8080/v.txt");
        SaveSettings(s);

        // Reads the raw keys past LoadSettings: a key misspelt alike in saving and loading would
        // still pass the round trip below.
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

    // Every text setting comes back as it was, whether the program wrote it
    // or the user wrote it into the file by hand (an unquoted comma), and a
    // save writes it so that it reads back the same.
    void textSettingsRoundTrip_data()
    {
        // The line as typed by hand into the file; an empty one means that SaveSettings writes the
        // value.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("value");
        // QSettings takes an unquoted comma in an INI file as a list separator, so this value
        // comes out of it in two parts that have to be joined again.
        QTest::newRow("comma, by hand") << QByteArray("WebUpdateURL=http://127.0.0.1:8000/a,b")
                                        << u"http://127.0.0.1:8000/a,b"_qs;
        QTest::newRow("two commas and non-ASCII, by hand")
            << QByteArray("WebUpdateURL=http://h\xc3\xbc.test/a,b,c") << u"http://h\u00fc.test/a,b,c"_qs;
        QTest::newRow("comma") << QByteArray() << u"http://127.0.0.1:8000/a,b"_qs;
        QTest::newRow("quote") << QByteArray() << u"http://127.0.0.1:8000/\"v\".txt"_qs;
        QTest::newRow("semicolon") << QByteArray() << u"http://127.0.0.1:8000/a;b=c"_qs;
        QTest::newRow("non-ASCII") << QByteArray() << u"http://h\u00fc.test/\u00e9t\u00e9.txt"_qs;
        QTest::newRow("all of them") << QByteArray() << u"http://h\u00fc.test/a,b;c\"d\".txt"_qs;
    }
    void textSettingsRoundTrip()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, value);
        TemporarySettingsStore store;
        if (line.isEmpty()) {
            AppSettings s;
            s.WebUpdateURL = value;
            SaveSettings(s);
        } else {
            QFile file(openSettingsStore()->fileName());
            // QFile creates no folders, and in a fresh store the file's folder may not exist yet.
            QVERIFY(QDir().mkpath(QFileInfo(file).path()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // QSettings writes the blank in a group name as %20, so this is the group "Web
            // Update". The file closes at the end of this block, before LoadSettings reads it.
            file.write("[Web%20Update]\n" + line + "\n");
        }
        QCOMPARE(LoadSettings().WebUpdateURL, value);
        // A normal exit saves what was loaded.
        SaveSettings(LoadSettings());
        QCOMPARE(LoadSettings().WebUpdateURL, value);
    }

    void unreadableSwitchReadsAsDefault_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        // The switch under test has the default 1, which tells falling back to the default from a
        // failed conversion that gives 0.
        QTest::newRow("letters") << "abc" << 1;
        // A signed 16-bit number ends at 32767; the value has to be refused and not cut down to
        // its low bits.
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
