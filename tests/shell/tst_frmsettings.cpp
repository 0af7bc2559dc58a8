#include "shell/frmsettings.h"

#include "shell/frmmain.h"
#include "shell/settingsstore.h"
#include "shell/tooltable.h"
#include "support/windowchecks.h"
#include "support/windowfixture.h"
#include "ui/imagelists.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>

class TestFrmSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemporarySettingsStore> store;
    AppSettings settings;

    FrmSettings* openSettings(WindowFixture& f)
    {
        if (!f.tools().isRegistered(Tool::FrmSettings))
            registerTools(f.tools(), settings);
        auto* w = f.tools().OpenToolWindow<FrmSettings>(Tool::FrmSettings);
        if (!w)
            qFatal("no Settings window");
        return w;
    }
    static QCheckBox* box(QWidget* w, const char* name) { return child<QCheckBox>(w, QLatin1String(name)); }
    static void press(QWidget* w, const char* button)
    {
        QTest::mouseClick(child<QPushButton>(w, QLatin1String(button)), Qt::LeftButton);
    }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TemporarySettingsStore>();
        settings = AppSettings();
    }
    void cleanup() { store.reset(); }

    void looksAsDesigned()
    {
        WindowFixture f;
        auto* w = openSettings(f);
        QCOMPARE(w->windowTitle(), QStringLiteral("Halvix Settings"));
        QCOMPARE(w->windowIcon().pixmap(32, 32).toImage(), ImageList3::icon(11).pixmap(32, 32).toImage());
        const std::pair<const char*, const char*> captions[] = {
            {"Check1", "Start Program Maximized"}, {"Check2", "Enable Startup Sound"},
            {"Check3", "Enable Shutdown Sound"},   {"Check4", "Enable Bandiwdth Meter"},
            {"Check5", "Always on Top"},
        };
        for (auto [name, caption] : captions)
            QCOMPARE(box(w, name)->text(), QLatin1String(caption));
        QVERIFY(child<QPushButton>(w, QStringLiteral("Command1"))->isDefault());
        QCOMPARE(w->minimumSize(), w->maximumSize()); // a fixed dialog border
        QVERIFY2(WindowChecks::fitsAtMinimumSize(w).isEmpty(), qPrintable(WindowChecks::fitsAtMinimumSize(w)));
        QVERIFY2(WindowChecks::accessibleNamesUnique(w).isEmpty(),
                 qPrintable(WindowChecks::accessibleNamesUnique(w)));
    }

    void loadShowsTheSettingsAndReappliesThem_data()
    {
        QTest::addColumn<qint16>("value");
        QTest::addColumn<Qt::CheckState>("shown");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<bool>("topmost");
        // The main window starts restored by hand and not topmost.
        QTest::newRow("1 maximises and raises again") << qint16(1) << Qt::Checked << true << true;
        QTest::newRow("0 leaves the window") << qint16(0) << Qt::Unchecked << false << false;
        QTest::newRow("2 shows greyed and does nothing") << qint16(2) << Qt::PartiallyChecked << false << false;
    }
    void loadShowsTheSettingsAndReappliesThem()
    {
        QFETCH(qint16, value);
        QFETCH(Qt::CheckState, shown);
        QFETCH(bool, maximised);
        QFETCH(bool, topmost);
        settings.maximise = settings.startupsound = settings.shutdownsound = settings.bandwidth =
            settings.alwaysontop = value;
        WindowFixture f;
        auto* w = openSettings(f);
        for (const char* name : {"Check1", "Check2", "Check3", "Check4", "Check5"})
            QCOMPARE(box(w, name)->checkState(), shown);
        QCOMPARE(f.mainWindow.maximised, maximised);
        QCOMPARE(f.mainWindow.topmost, topmost);
        QCOMPARE(settings.maximise, value);
    }

    void boxesActAtOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("setting");
        QTest::newRow("Check1") << "Check1" << "maximise";
        QTest::newRow("Check2") << "Check2" << "startupsound";
        QTest::newRow("Check3") << "Check3" << "shutdownsound";
        QTest::newRow("Check5") << "Check5" << "alwaysontop";
    }
    void boxesActAtOnce()
    {
        QFETCH(QString, name);
        QFETCH(QString, setting);
        WindowFixture f;
        auto* w = openSettings(f);
        auto value = [&]() -> qint16 {
            return setting == u"maximise"       ? settings.maximise
                : setting == u"startupsound"    ? settings.startupsound
                : setting == u"shutdownsound"   ? settings.shutdownsound
                                                : settings.alwaysontop;
        };
        auto* check = box(w, name.toLatin1().constData());
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
            const bool on = check->isChecked();
            QCOMPARE(value(), qint16(on ? 1 : 0));
            if (name == u"Check1")
                QCOMPARE(f.mainWindow.maximised, on);
            else if (name == u"Check5")
                QCOMPARE(f.mainWindow.topmost, on);
            else
                QVERIFY(!f.mainWindow.maximised && !f.mainWindow.topmost);
        }
        // In memory only, until OK.
        QVERIFY(!store->read(QStringLiteral("Settings/") + setting).isValid());
    }

    void okSwitchesTheIndicatorAndStoresEverything()
    {
        WindowFixture f;
        auto* w = openSettings(f);
        f.mainWindow.trafficPicture = 1;
        box(w, "Check4")->setChecked(false);
        QVERIFY(f.mainWindow.timerRunning); // no action before OK
        box(w, "Check2")->setChecked(false);
        press(w, "Command1");
        QTRY_VERIFY(!w->isVisible());
        QVERIFY(!f.mainWindow.timerRunning);
        QCOMPARE(f.mainWindow.trafficPicture, 4);
        QCOMPARE(settings.bandwidth, 0);
        QCOMPARE(store->read(QStringLiteral("Settings/bandwidth")).toString(), QStringLiteral("0"));
        QCOMPARE(store->read(QStringLiteral("Settings/startupsound")).toString(), QStringLiteral("0"));
        QCOMPARE(store->read(QStringLiteral("Settings/shutdownsound")).toString(), QStringLiteral("1"));

        QCOMPARE(openSettings(f), w);
        box(w, "Check4")->setChecked(true);
        press(w, "Command1");
        QTRY_VERIFY(!w->isVisible());
        QVERIFY(f.mainWindow.timerRunning);
        QCOMPARE(store->read(QStringLiteral("Settings/bandwidth")).toString(), QStringLiteral("1"));
    }

    void cancelKeepsTheTicksUntilTheWindowIsClosed()
    {
        WindowFixture f;
        auto* w = openSettings(f);
        box(w, "Check4")->setChecked(false);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QVERIFY(f.mainWindow.timerRunning);
        QCOMPARE(settings.bandwidth, 1);
        QVERIFY(!store->read(QStringLiteral("Settings/bandwidth")).isValid());

        // Hidden, not closed: it comes back as it was left.
        QCOMPARE(openSettings(f), w);
        QVERIFY(!box(w, "Check4")->isChecked());
        press(w, "Command2");
        QVERIFY(!w->isVisible());

        // Closed with its close box, it loads the settings afresh.
        QPointer<FrmSettings> old(w);
        w->closeWindow();
        QTRY_VERIFY(!old);
        settings.startupsound = 0;
        w = openSettings(f);
        QVERIFY(box(w, "Check4")->isChecked());
        QVERIFY(!box(w, "Check2")->isChecked());
    }

    void theMainWindowFollowsAndTheNextStartIsSilent()
    {
        FakePlatform fakes;
        ScriptedDialogs dialogs;
        {
            FrmMain main(fakes.platform(), dialogs);
            main.MDIForm_Load();
            QVERIFY(QTest::qWaitForWindowExposed(&main));
            QTRY_VERIFY(!main.statusPanelText(3).isEmpty());
            QCOMPARE(fakes.sound.played.size(), 1);
            main.Toolbar2_ButtonClick(6);
            auto* w = qobject_cast<FrmSettings*>(main.tools().find(Tool::FrmSettings));
            QVERIFY(w);
            // Inside the main window each child frame holds its whole window,
            // however much more than the design the fonts need.
            main.Toolbar1_ButtonClick(1);
            for (ToolWindow* child : {static_cast<ToolWindow*>(w), main.tools().find(Tool::FrmBandwidth)}) {
                QVERIFY(child && child->frame() != child);
                const QRect inFrame(child->mapTo(child->frame(), QPoint()), child->size());
                QVERIFY2(child->frame()->rect().contains(inFrame), qPrintable(child->objectName()));
            }
            box(w, "Check1")->setChecked(true);
            QTRY_VERIFY(main.isMaximized());
            box(w, "Check1")->setChecked(false);
            QTRY_VERIFY(!main.isMaximized());
            box(w, "Check2")->setChecked(false);
            box(w, "Check4")->setChecked(false);
            press(w, "Command1");
            QTRY_VERIFY(!w->isVisible());
            QVERIFY(!main.trafficTimerRunning());
        }
        fakes.sound.played.clear();
        FrmMain next(fakes.platform(), dialogs);
        next.MDIForm_Load();
        QTRY_VERIFY(!next.statusPanelText(3).isEmpty());
        QVERIFY(fakes.sound.played.isEmpty());
        QVERIFY(!next.trafficTimerRunning());
    }
};

QTEST_MAIN(TestFrmSettings)
#include "tst_frmsettings.moc"
