/*
 * Checks the About box as a user meets it: its texts and link, the operating system line, the ways
 * to close it, the Tab order and the button for the update window. Each test builds its own
 * WindowFixture, sets up the fixture's fakes where it needs to, and then has openAbout register
 * the tools and open the box through the registry. After that it finds the controls by object name
 * and compares what they show, or what the fakes recorded.
 */
#include "shell/frmabout.h"

#include "platform/osrelease/linuxosrelease.h"
#include "shell/appsettings.h"
#include "shell/frmwebupdate.h"
#include "shell/tooltable.h"
#include "support/windowchecks.h"
#include "support/windowfixture.h"

#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for its
// namesake. The settings are a member so that they outlive the fixtures, which are local to the
// tests.
class TestFrmAbout : public QObject
{
    Q_OBJECT

    AppSettings settings;

    // Registers the tools first, as the registry can open just what has a factory. A missing
    // window ends the whole run with qFatal: QVERIFY returns without a value, so it can't be used
    // in a function that returns a pointer, and the callers use the result unchecked.
    frmAbout* openAbout(WindowFixture& f)
    {
        registerTools(f.tools(), settings);
        auto* w = f.tools().OpenToolWindow<frmAbout>(Tool::frmAbout);
        if (!w)
            qFatal("no About box");
        return w;
    }

private Q_SLOTS:
    void showsItsTexts()
    {
        WindowFixture f;
        frmAbout* w = openAbout(f);
        QCOMPARE(w->windowTitle(), QStringLiteral("About Halvix"));
        QCOMPARE(child<QLabel>(w, "lblTitle")->text(), QStringLiteral("Halvix"));
        QVERIFY(child<QLabel>(w, "lblTitle")->font().bold());
        QCOMPARE(child<QLabel>(w, "lblVersion")->text(), QStringLiteral("Version 2.35"));
        QCOMPARE(child<QLabel>(w, "lblhyperlink")->text(), QStringLiteral("Website"));
        QVERIFY(!child<QLabel>(w, "lblDescription")->text().isEmpty());
        QVERIFY(child<QLabel>(w, "lblDisclaimer")->text().contains(QStringLiteral("copy"), Qt::CaseInsensitive));
        QCOMPARE(child<QPushButton>(w, "cmdOK")->text(), QStringLiteral("OK"));
        QVERIFY(child<QPushButton>(w, "cmdOK")->isDefault());
        QCOMPARE(child<QPushButton>(w, "Command1")->text(), QStringLiteral("Web Update"));
        QVERIFY(!w->windowIcon().isNull());
        QVERIFY(!child<QLabel>(w, "picIcon")->pixmap().isNull());
        QCOMPARE(child<QFrame>(w, "Line1")->frameShape(), QFrame::HLine);

        // The link shows the maker's page and opens it in the browser.
        auto* link = child<QLabel>(w, "vbwHyperlink1");
        QVERIFY(link->text().contains(MakerWebPage));
        // With openExternalLinks on, QLabel would open the address itself and not emit
        // linkActivated, so the fake shell would record nothing.
        QVERIFY(!link->openExternalLinks());
        // Stands for a click on the link, without having to know where in the label the link lies.
        Q_EMIT link->linkActivated(MakerWebPage);
        QCOMPARE(f.fakes.shell.opened, QList<QUrl>{QUrl(MakerWebPage)});
    }

    void operatingSystemLine_data()
    {
        QTest::addColumn<bool>("fromFixtureFile");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no os-release") << false << QByteArray() << QStringLiteral("Platform");
        QTest::newRow("no PRETTY_NAME") << false << QByteArray("NAME=Debian\nID=debian\n")
                                        << QStringLiteral("Platform");
        QTest::newRow("empty PRETTY_NAME") << false << QByteArray("PRETTY_NAME=\"\"\n") << QStringLiteral("Platform");
        QTest::newRow("fixture file") << true << QByteArray()
                                      << QStringLiteral("OS - Debian GNU/Linux 12 (bookworm)");
        // Left to guess the format, QLabel would take this text for rich text and show "Bold OS"
        // without its tags.
        QTest::newRow("markup stays text") << false << QByteArray("PRETTY_NAME=\"<b>Bold</b> OS\"\n")
                                           << QStringLiteral("OS - <b>Bold</b> OS");
    }
    void operatingSystemLine()
    {
        QFETCH(bool, fromFixtureFile);
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        WindowFixture f;
        LinuxOsRelease fixture({QFINDTESTDATA("data/os-release")});
        // The source is set before openAbout, so that the box finds it when it fills the line. The
        // flag wins over the text; with neither, the fake stays as it was made, and the first row
        // expects "Platform" from that.
        if (fromFixtureFile)
            f.platform.osRelease = &fixture;
        else if (!text.isEmpty())
            f.fakes.osRelease.contents = text;
        frmAbout* w = openAbout(f);
        auto* line = child<QLabel>(w, "lblplatform");
        QCOMPARE(line->text(), expected);
        QCOMPARE(line->textFormat(), Qt::PlainText);
        // A screen reader reads the line itself, and what it is.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(line);
        QCOMPARE(reader->text(QAccessible::Name), expected);
        QVERIFY(!reader->text(QAccessible::Description).isEmpty());
    }

    void closes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK") << QStringLiteral("OK");
        QTest::newRow("Enter") << QStringLiteral("Enter");
        QTest::newRow("Escape") << QStringLiteral("Escape");
        QTest::newRow("close box") << QStringLiteral("close box");
    }
    void closes()
    {
        QFETCH(QString, how);
        WindowFixture f;
        // QPointer turns null once the window is deleted, which is what the wait below looks for.
        // A plain pointer would dangle.
        QPointer<frmAbout> w = openAbout(f);
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (how == QLatin1String("OK"))
            child<QPushButton>(w, "cmdOK")->click();
        else if (how == QLatin1String("Enter"))
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w.data(), Qt::Key_Return);
        else if (how == QLatin1String("Escape"))
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w.data(), Qt::Key_Escape);
        else
            w->close();
        // The deletion may come through the event loop after the close, so the check is repeated
        // until it holds.
        QTRY_VERIFY(!w);
        QVERIFY(!f.tools().find(Tool::frmAbout));
        // Closing it opens nothing else.
        QVERIFY(!f.tools().find(Tool::frmWebUpdate));
    }

    // Shift+Tab used to stay on the link for ever.
    void tabAndShiftTabWalkEveryControl()
    {
        WindowFixture f;
        frmAbout* w = openAbout(f);
        QVERIFY(QTest::qWaitForWindowActive(w));
        for (const bool forward : {true, false}) {
            // tabRing returns an empty text when the walk succeeds and otherwise the fault, which
            // becomes the failure message.
            const QString fault = WindowChecks::tabRing(w, forward);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    }

    void webUpdateOpensTheUpdateWindowOnce()
    {
        WindowFixture f;
        frmAbout* w = openAbout(f);
        int made = 0;
        // Registered after openAbout, so that this counting factory takes the place of one that
        // registerTools set. The count of 1 below rests on the later registration winning.
        f.tools().registerTool(Tool::frmWebUpdate, [&](ToolRegistry& registry) {
            ++made;
            return new frmWebUpdate(registry, settings);
        });
        auto* webUpdate = child<QPushButton>(w, "Command1");
        webUpdate->click();
        ToolWindow* update = f.tools().find(Tool::frmWebUpdate);
        QVERIFY(qobject_cast<frmWebUpdate*>(update));
        QVERIFY(update->isVisible());
        webUpdate->click();
        QCOMPARE(f.tools().find(Tool::frmWebUpdate), update);
        // The pointer alone could match a window that was deleted and made again at the same
        // address; the count rules that out.
        QCOMPARE(made, 1);
        // Nothing is checked until asked.
        QVERIFY(f.fakes.updates.checkedUrls.isEmpty());
    }

    void wholeAndDistinctForScreenReaders()
    {
        WindowFixture f;
        frmAbout* w = openAbout(f);
        // Equal limits mean a fixed size, so checking the fit at the minimum covers the one size
        // the box can have.
        QCOMPARE(w->minimumSize(), w->maximumSize());
        const QString fits = WindowChecks::fitsAtMinimumSize(w);
        QVERIFY2(fits.isEmpty(), qPrintable(fits));
        const QString clash = WindowChecks::accessibleNamesUnique(w);
        QVERIFY2(clash.isEmpty(), qPrintable(clash));
    }
};

QTEST_MAIN(TestFrmAbout)
#include "tst_frmabout.moc"
