/*
 * Types addresses into the IPv6 calculator and follows them through the result boxes, the subnet
 * list and the report window, or to the message that refuses them. Every scenario starts with
 * calculate, and results gathers the four output boxes so that one comparison covers them all.
 * Results are awaited with the QTRY macros, so a test does not depend on them being ready when the
 * Return key click comes back.
 */
#include "addressing/frmipv6calc.h"
#include "support/windowchecks.h"
#include "support/windowfixture.h"
#include "ui/reportwindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

// The IPv6 calculator as its user drives it: an address typed with its
// prefix, Enter, the split, the report, and the messages for what is no
// address.
class TestFrmIpv6Calc : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    FrmIpv6Calc* w = nullptr;

    template <typename T = QLineEdit>
    T* child(const char* name)
    {
        // The :: is needed to reach the shared helper, because this member hides it inside the
        // class.
        return ::child<T>(w, QLatin1String(name));
    }
    void calculate(const QString& typed)
    {
        QLineEdit* address = child("Address");
        address->setFocus();
        // With the old text selected, the first typed character replaces it, so calculate can be
        // called repeatedly in one window.
        address->selectAll();
        QTest::keyClicks(address, typed);
        QTest::keyClick(address, Qt::Key_Return);
    }
    QStringList results()
    {
        return {child("Network")->text(), child("First")->text(), child("Last")->text(), child("Count")->text()};
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<WindowFixture>();
        // Comes before any test can press Save, whose report is later looked up through the same
        // tools object.
        ReportWindow::registerInstances(f->tools());
        w = f->open<FrmIpv6Calc>(Tool::FrmIpv6Calc);
        // Waiting for an active window matters here, not just a visible one:
        // QApplication::focusWidget is checked later, and it needs the application to hold the
        // focus.
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    void cleanup() { f.reset(); }

    void enterCalculatesSplitsAndReports()
    {
        calculate(QStringLiteral("2001:db8:1::5/32"));
        // The /32 keeps the first two groups, so the 1 and the 5 drop out of the network. The
        // count is 2^(128 - 32) = 2^96.
        QTRY_COMPARE(results(), (QStringList{"2001:db8::/32", "2001:db8::", "2001:db8:ffff:ffff:ffff:ffff:ffff:ffff",
                                             "79228162514264337593543950336"}));
        auto* prefix = child<QSpinBox>("SplitPrefix");
        QVERIFY(prefix->isEnabled());
        // A subnet cannot be larger than the network it is cut from, so the split prefix starts at
        // the network's own 32.
        QCOMPARE(prefix->minimum(), 32);
        prefix->setFocus();
        prefix->selectAll();
        QTest::keyClicks(prefix, QStringLiteral("48"));
        QTest::mouseClick(child<QPushButton>("Split"), Qt::LeftButton);
        auto* subnets = child<QListWidget>("Subnets");
        // Going from /32 to /48 gives 2^16 = 65536 subnets, but the list stops at 1024. Item 1023
        // therefore has 3ff, hexadecimal for 1023, in its third group.
        QCOMPARE(subnets->count(), 1024);
        QCOMPARE(subnets->item(0)->text(), QStringLiteral("2001:db8::/48"));
        QCOMPARE(subnets->item(1023)->text(), QStringLiteral("2001:db8:3ff::/48"));
        QCOMPARE(child<QLabel>("SubnetCount")->text(), QStringLiteral("65536 subnets of /48; the first 1024 are listed"));

        QTest::mouseClick(child<QPushButton>("Save"), Qt::LeftButton);
        auto* report = qobject_cast<ReportWindow*>(f->tools().find(Tool::FrmIpv6CalcSave));
        // The cast gives null if no report was opened or the window is of another type; stopping
        // here avoids using that pointer.
        QVERIFY(report);
        const QStringList lines = report->lines();
        QCOMPARE(lines.mid(0, 7), (QStringList{"IPv6 Address: 2001:db8:1::5/32", "Network: 2001:db8::/32",
                                               "First Address: 2001:db8::", "Last Address: 2001:db8:ffff:ffff:ffff:ffff:ffff:ffff",
                                               "Addresses: 79228162514264337593543950336", "",
                                               "65536 subnets of /48; the first 1024 are listed"}));
        // Seven heading lines, the blank one included, then one tab-indented line for each listed
        // subnet.
        QCOMPARE(lines.size(), 7 + 1024);
        QCOMPARE(lines.last(), QStringLiteral("\t2001:db8:3ff::/48"));
        QCOMPARE(report->defaultFileName(), QStringLiteral("IPv6 Calculation.txt"));
    }

    void whatIsNoAddressIsExplained_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow(":::") << ":::" << "\":::\" is not an IPv6 address.";
        QTest::newRow("1::2::3") << "1::2::3" << "\"1::2::3\" is not an IPv6 address.";
        QTest::newRow("fe80::1%") << "fe80::1%" << "The zone after \"%\" is missing";
        QTest::newRow("/129") << "2001:db8::/129" << "The prefix length after the slash must be a whole number from 0 to 128.";
    }
    void whatIsNoAddressIsExplained()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // A valid calculation fills the boxes first; otherwise their being empty at the end would
        // prove nothing.
        calculate(QStringLiteral("2001:db8::/64"));
        QTRY_VERIFY(!child("Network")->text().isEmpty());
        calculate(typed);
        QTRY_COMPARE(f->dialogs.messages.size(), 1);
        // Only the beginning is compared, so a message may go on with further explanation.
        QVERIFY2(f->dialogs.messages[0].text.startsWith(message), qPrintable(f->dialogs.messages[0].text));
        // Nothing of the last calculation stands beside the refusal.
        QCOMPARE(results(), (QStringList{"", "", "", ""}));
        QVERIFY(!child<QPushButton>("Save")->isEnabled());
        // The focus goes back to the address box, ready for a correction.
        QCOMPARE(QApplication::focusWidget(), child("Address"));
    }
};

QTEST_MAIN(TestFrmIpv6Calc)
#include "tst_frmipv6calc.moc"
