#include "shell/frmwebupdate.h"

#include "platform/update/httpupdatecheck.h"
#include "shell/appsettings.h"
#include "shell/frmabout.h"
#include "shell/frmmain.h"
#include "shell/settingsstore.h"
#include "shell/tooltable.h"
#include "support/cannedhttpserver.h"
#include "support/windowchecks.h"
#include "support/windowfixture.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString noConnection = QStringLiteral("Could not connect to web site or file not found");

} // namespace

class TestFrmWebUpdate : public QObject
{
    Q_OBJECT

    AppSettings settings;

    // The window with the real check over HTTP.
    frmWebUpdate* openWithRealCheck(WindowFixture& f, HttpUpdateChecker& checker)
    {
        f.platform.updates = &checker;
        registerTools(f.tools(), settings);
        auto* w = f.tools().OpenToolWindow<frmWebUpdate>(Tool::frmWebUpdate);
        if (!w)
            qFatal("no update window");
        return w;
    }

private Q_SLOTS:
    void showsItsTexts()
    {
        WindowFixture f;
        registerTools(f.tools(), settings);
        auto* w = f.tools().OpenToolWindow<frmWebUpdate>(Tool::frmWebUpdate);
        QCOMPARE(w->windowTitle(), QStringLiteral("Web Update"));
        QCOMPARE(child<QPushButton>(w, "Command1")->text(), QStringLiteral("Web Update"));
        QCOMPARE(child<QLabel>(w, "Label1")->text(),
                 QStringLiteral("Press the check button to Check for the Latest Version . For the test to fully work, "
                                "you should be connected to the internet. "));
        QCOMPARE(child<QPushButton>(w, "Command2")->text(), QStringLiteral("C&lose"));
        QCOMPARE(child<QLabel>(w, "lblVersion")->text(), QStringLiteral("Current Version 2.35"));
        QVERIFY(!w->windowIcon().isNull());
        QCOMPARE(w->minimumSize(), w->maximumSize());
        const QString fits = WindowChecks::fitsAtMinimumSize(w);
        QVERIFY2(fits.isEmpty(), qPrintable(fits));
        const QString clash = WindowChecks::accessibleNamesUnique(w);
        QVERIFY2(clash.isEmpty(), qPrintable(clash));

        // The check gets the running version and the address of the
        // setting as it is when the button is pressed.
        settings.WebUpdateURL = QStringLiteral("http://127.0.0.1:9/first.txt");
        child<QPushButton>(w, "Command1")->click();
        settings.WebUpdateURL = QStringLiteral("http://127.0.0.1:9/second.txt");
        QTest::keyClick(w, Qt::Key_Return);
        QCOMPARE(f.fakes.updates.checkedUrls,
                 (QStringList{QStringLiteral("http://127.0.0.1:9/first.txt"), QStringLiteral("http://127.0.0.1:9/second.txt")}));
        QCOMPARE(f.fakes.updates.lastCheck->version, QStringLiteral("2.35"));
        QVERIFY(f.fakes.updates.lastCheck->autolaunchbrowser);
        settings = AppSettings();
    }

    // Escape did nothing here, unlike every other dialog-like window.
    void closes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Alt+L") << int(Qt::Key_L) << int(Qt::AltModifier);
        QTest::newRow("Space on Close") << int(Qt::Key_Space) << int(Qt::NoModifier);
    }
    void closes()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        WindowFixture f;
        registerTools(f.tools(), settings);
        QPointer<frmWebUpdate> w = f.tools().OpenToolWindow<frmWebUpdate>(Tool::frmWebUpdate);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (key == Qt::Key_Space)
            QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
        QTest::keyClick(w->focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(!w);
        QVERIFY(!f.tools().find(Tool::frmWebUpdate));
        QVERIFY(f.fakes.updates.checkedUrls.isEmpty());
    }

    void reportsWhatItFound_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QList<QUrl>>("opened");

        const auto information = int(MessageIcon::Information);
        const auto none = int(MessageIcon::None);
        QTest::newRow("newer")
            << 200
            << QByteArray("version=2.36\nurl=https://example.org/halvix-2.36.tar.gz\ninfo=Faster port scans\n")
            << QStringLiteral("A new version of Halvix has been found")
            << QStringLiteral("Halvix Version available is :2.36\nHalvix CurrentVersion is : 2.35\n\n"
                              "Download URL : https://example.org/halvix-2.36.tar.gz\n\nInformation : Faster port scans")
            << information << QList<QUrl>{QUrl(QStringLiteral("https://example.org/halvix-2.36.tar.gz"))};
        QTest::newRow("newer, file download never opened")
            << 200 << QByteArray("version=2.36\nurl=file:///etc/passwd\ninfo=x\n")
            << QStringLiteral("A new version of Halvix has been found")
            << QStringLiteral("Halvix Version available is :2.36\nHalvix CurrentVersion is : 2.35\n\n"
                              "Download URL : file:///etc/passwd\n\nInformation : x")
            << information << QList<QUrl>{};
        QTest::newRow("newer, javascript download never opened")
            << 200 << QByteArray("version=3.0\nurl=javascript:alert(1)\ninfo=\n")
            << QStringLiteral("A new version of Halvix has been found")
            << QStringLiteral("Halvix Version available is :3.0\nHalvix CurrentVersion is : 2.35\n\n"
                              "Download URL : javascript:alert(1)\n\nInformation : ")
            << information << QList<QUrl>{};
        const QString current = QStringLiteral("You have the most recent version available (2.35)");
        const QString currentTitle = QStringLiteral("You Have the most recent version");
        QTest::newRow("equal") << 200 << QByteArray("version=2.35\nurl=https://example.org/x\n") << currentTitle
                               << current << information << QList<QUrl>{};
        QTest::newRow("older 2.4") << 200 << QByteArray("version=2.4\nurl=https://example.org/x\n") << currentTitle
                                   << current << information << QList<QUrl>{};
        QTest::newRow("404") << 404 << QByteArray("Not Found") << QStringLiteral("Halvix") << noConnection << none
                             << QList<QUrl>{};
        QTest::newRow("garbage") << 200 << QByteArray("<html><body>Welcome!</body></html>")
                                 << QStringLiteral("Halvix") << noConnection << none << QList<QUrl>{};
    }
    void reportsWhatItFound()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, icon);
        QFETCH(QList<QUrl>, opened);

        CannedHttpServer server;
        server.respond(status, body);
        WindowFixture f;
        HttpUpdateChecker checker(f.fakes.shell);
        frmWebUpdate* w = openWithRealCheck(f, checker);
        settings.WebUpdateURL = server.url();
        child<QPushButton>(w, "Command1")->click();
        QTRY_COMPARE(f.dialogs.messages.size(), 1);
        const ScriptedDialogs::Message& shown = f.dialogs.messages[0];
        QCOMPARE(shown.title, title);
        QCOMPARE(shown.text, text);
        QCOMPARE(int(shown.icon), icon);
        QCOMPARE(shown.buttons, MessageButtons::Ok);
        QTRY_COMPARE(f.fakes.shell.opened, opened);
        QTest::qWait(50);
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(server.requests, 1);
        settings = AppSettings();
    }

    void saysSoWhenNothingListens()
    {
        quint16 port = 0;
        {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            port = closed.serverPort();
        }
        WindowFixture f;
        HttpUpdateChecker checker(f.fakes.shell);
        frmWebUpdate* w = openWithRealCheck(f, checker);
        settings.WebUpdateURL = QStringLiteral("http://127.0.0.1:%1/halvix2.txt").arg(port);
        child<QPushButton>(w, "Command1")->click();
        QTRY_COMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].text, noConnection);
        QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("Halvix"));
        QCOMPARE(f.dialogs.messages[0].icon, MessageIcon::None);
        settings = AppSettings();
    }

    // While the server keeps it waiting the window answers: a second click
    // starts nothing new, and the time limit ends the check with the
    // failure message. Closing the window meanwhile ends the check
    // silently.
    void staysUsableWhileWaiting()
    {
        CannedHttpServer server;
        server.silent();
        WindowFixture f;
        HttpUpdateChecker checker(f.fakes.shell, 300ms);
        frmWebUpdate* w = openWithRealCheck(f, checker);
        settings.WebUpdateURL = server.url();
        child<QPushButton>(w, "Command1")->click();
        QTRY_COMPARE(server.requests, 1);
        child<QPushButton>(w, "Command1")->click();
        QVERIFY(child<QPushButton>(w, "Command2")->isEnabled());
        QTRY_COMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].text, noConnection);
        QCOMPARE(server.requests, 1);

        child<QPushButton>(w, "Command1")->click();
        QTRY_COMPARE(server.requests, 2);
        QPointer<frmWebUpdate> gone = w;
        child<QPushButton>(w, "Command2")->click();
        QTRY_VERIFY(!gone);
        QTest::qWait(500);
        QCOMPARE(f.dialogs.messages.size(), 1);
        settings = AppSettings();
    }

    // The main window reads the address from the store when it starts; a
    // change made to the store while it runs waits for the next start.
    void storedAddressTakesEffectAtNextStart()
    {
        TemporarySettingsStore store;
        store.write(QStringLiteral("Web Update/WebUpdateURL"), QStringLiteral("http://127.0.0.1:9/first.txt"));
        FakePlatform fakes;
        ScriptedDialogs dialogs;

        auto startAndCheck = [&]() -> std::unique_ptr<FrmMain> {
            auto w = std::make_unique<FrmMain>(fakes.platform(), dialogs);
            w->MDIForm_Load();
            if (!QTest::qWaitFor([&] { return !w->statusPanelText(3).isEmpty(); }))
                qFatal("the main window did not finish loading");
            w->findChild<QAction*>(QStringLiteral("MenuCheck"))->trigger();
            auto* update = qobject_cast<frmWebUpdate*>(w->tools().find(Tool::frmWebUpdate));
            if (!update)
                qFatal("Check For Update... opened no update window");
            child<QPushButton>(update, "Command1")->click();
            return w;
        };

        auto w = startAndCheck();
        QCOMPARE(fakes.updates.checkedUrls, QStringList{QStringLiteral("http://127.0.0.1:9/first.txt")});
        store.write(QStringLiteral("Web Update/WebUpdateURL"), QStringLiteral("http://127.0.0.1:9/second.txt"));
        child<QPushButton>(w->tools().find(Tool::frmWebUpdate), "Command1")->click();
        QCOMPARE(fakes.updates.checkedUrls.last(), QStringLiteral("http://127.0.0.1:9/first.txt"));
        w.reset();

        w = startAndCheck();
        QCOMPARE(fakes.updates.checkedUrls.last(), QStringLiteral("http://127.0.0.1:9/second.txt"));
    }

    void openedFromMenuAndToolbar()
    {
        TemporarySettingsStore store;
        FakePlatform fakes;
        ScriptedDialogs dialogs;
        FrmMain w(fakes.platform(), dialogs);
        w.Toolbar2_ButtonClick(7);
        QVERIFY(qobject_cast<frmWebUpdate*>(w.tools().find(Tool::frmWebUpdate)));
        w.Toolbar2_ButtonClick(9);
        QVERIFY(qobject_cast<frmAbout*>(w.tools().find(Tool::frmAbout)));
        w.tools().destroyAll();
        w.findChild<QAction*>(QStringLiteral("MenuAbout"))->trigger();
        QVERIFY(qobject_cast<frmAbout*>(w.tools().find(Tool::frmAbout)));
        QVERIFY(!w.tools().find(Tool::frmWebUpdate));
    }
};

QTEST_MAIN(TestFrmWebUpdate)
#include "tst_frmwebupdate.moc"
