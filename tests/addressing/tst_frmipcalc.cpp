/*
 * Drives the IP calculator window with simulated clicks and keys and compares its boxes, list,
 * clipboard text, report and messages with fixed expectations. init() builds a fresh fixture and
 * window before each test function and data row, and cleanup() destroys them, so nothing carries
 * over. The helpers find controls by object name, and compute() types an address and a mask and
 * clicks Command3. The fixture's dialogs record messages and save requests instead of waiting for
 * a user, so the counts add up within one test.
 */
#include "addressing/frmipcalc.h"
#include "addressing/subnetlistdelegate.h"
#include "support/windowchecks.h"
#include "support/windowfixture.h"
#include "ui/reportwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

// Both texts are compared exactly, including the \r that separates their lines.
const QString rangeMessage = QStringLiteral("Number must be between 0 - 255.\rPlease reenter number.");
const QString maskMessage = QStringLiteral(
    "Number for mask must be:\r0, 128, 192, 224, 240, 248, 252, 254, or 255\rPlease reenter number.");

} // namespace

class TestFrmIpCalc : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    // Set by init() and not owned here. It dangles after cleanup(), and also once the window has
    // closed, since the registry has tool windows deleted on close.
    FrmIpCalc* w = nullptr;

    template <typename T = QLineEdit>
    T* child(const QString& name)
    {
        // The leading :: is needed: without it the name would find this member, which takes no
        // window argument.
        return ::child<T>(w, name);
    }
    QLineEdit* box(const QString& name) { return child(name); }
    QString text(const QString& name) { return box(name)->text(); }

    // Clicks the box (which selects its text) and types over it.
    void type(const QString& name, const QString& keys)
    {
        QTest::mouseClick(box(name), Qt::LeftButton);
        // The keys go to the named box even if the focus moves on partway, as it does after a
        // third character. Tests that follow the focus send their keys to focused() instead.
        QTest::keyClicks(box(name), keys);
    }
    void enter(const QString& field, const QStringList& octets)
    {
        // Object names are built from the field and the index, such as txtip_0 to txtip_3, so the
        // list must hold at least four octets.
        for (int i = 0; i < 4; ++i)
            type(field + u'_' + QString::number(i), octets[i]);
    }
    // An overload of the test slot compute(), which takes no arguments. It checks nothing itself,
    // so a caller can use it for refused input as well.
    void compute(const QStringList& address, const QStringList& mask)
    {
        enter(QStringLiteral("txtip"), address);
        enter(QStringLiteral("txtsm"), mask);
        QTest::mouseClick(child<QPushButton>(QStringLiteral("Command3")), Qt::LeftButton);
    }
    QStringList listRows()
    {
        QStringList rows;
        auto* list = child<QListWidget>(QStringLiteral("List1"));
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    }
    QWidget* focused() { return QApplication::focusWidget(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Expected results such as "16,382" have a comma between digit groups, so the locale must
        // not depend on the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void init()
    {
        f = std::make_unique<WindowFixture>();
        // Without a registered factory the registry returns null for FrmIpCalcSave, and the tests
        // that click Command4 would find no report.
        ReportWindow::registerInstances(f->tools());
        w = f->open<FrmIpCalc>(Tool::FrmIpCalc);
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus checks would fail without this wait.
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    void cleanup() { f.reset(); }

    void opensWithDefaultsAndResultsDisabled()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("IP Calculator"));
        // The octets are joined without dots: 192, 168, 0 and 1 give "19216801".
        QCOMPARE(text("txtip_0") + text("txtip_1") + text("txtip_2") + text("txtip_3"), QStringLiteral("19216801"));
        QCOMPARE(text("txtsm_0") + text("txtsm_1") + text("txtsm_2") + text("txtsm_3"), QStringLiteral("2552552550"));
        QVERIFY(!child<QGroupBox>(QStringLiteral("fraBinary"))->isEnabled());
        QVERIFY(!child<QGroupBox>(QStringLiteral("fraSubnetting"))->isEnabled());
        QVERIFY(!child<QLabel>(QStringLiteral("Label1_2"))->isEnabled());
        // Text3 starts enabled although the groups are not. After a reset it is disabled, which
        // defaultMaskAndReset() checks.
        QVERIFY(box("Text3")->isEnabled());
    }

    void compute_data()
    {
        // The results stand in box order: network ID with prefix length, then address, mask and
        // network ID in binary, class, type, whether the address suits a host, the reason if not,
        // and the numbers of subnets, hosts and range.
        QTest::addColumn<QStringList>("address");
        QTest::addColumn<QStringList>("mask");
        // Text3 .. Text13
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("selectedRow");

        const QStringList defaultAddress{"192", "168", "0", "1"};
        // Class C has 24 network bits by default, so nothing is subnetted: the count is 0, yet the
        // list still has one row for the network itself. Hosts are 256 - 2 = 254.
        QTest::newRow("/24") << defaultAddress << QStringList{"255", "255", "255", "0"}
                             << QStringList{"192.168.0.0/24", "11000000.10101000.00000000.00000001",
                                            "11111111.11111111.11111111.00000000", "11000000.10101000.00000000.00000000",
                                            "C", "Reserved", "Yes", "", "0", "254", "1"}
                             << 1 << 0;
        // The mask octet 192 leaves steps of 256 - 192 = 64 in the third octet, so 256 / 64 = 4
        // subnets. The 14 host bits give 16384 - 2 = 16,382 hosts.
        QTest::newRow("/18") << defaultAddress << QStringList{"255", "255", "192", "0"}
                             << QStringList{"192.168.0.0/18", "11000000.10101000.00000000.00000001",
                                            "11111111.11111111.11000000.00000000", "11000000.10101000.00000000.00000000",
                                            "C", "Reserved", "Yes", "", "4", "16,382", "64"}
                             << 4 << 0;
        // The blocks start at 0, 64, 128 and 192. The octet 130 lies in 128 to 191, so the third
        // row, index 2, is selected.
        QTest::newRow("/26 third subnet") << QStringList{"10", "1", "2", "130"} << QStringList{"255", "255", "255", "192"}
                                          << QStringList{"10.1.2.128/26", "00001010.00000001.00000010.10000010",
                                                         "11111111.11111111.11111111.11000000",
                                                         "00001010.00000001.00000010.10000000", "A", "Reserved", "Yes", "",
                                                         "4", "62", "64"}
                                          << 4 << 2;
        // One address is left, which counts as one host and not as 1 - 2. The list stays empty, so
        // the current row is -1.
        QTest::newRow("/32") << defaultAddress << QStringList{"255", "255", "255", "255"}
                             << QStringList{"192.168.0.1/32", "11000000.10101000.00000000.00000001",
                                            "11111111.11111111.11111111.11111111", "11000000.10101000.00000000.00000001",
                                            "C", "Reserved", "Yes", "", "0", "1", "1"}
                             << 0 << -1;
        QTest::newRow("/31") << defaultAddress << QStringList{"255", "255", "255", "254"}
                             << QStringList{"192.168.0.0/31", "11000000.10101000.00000000.00000001",
                                            "11111111.11111111.11111111.11111110", "11000000.10101000.00000000.00000000",
                                            "C", "Reserved", "No", "Broadcast ID", "128", "0", "2"}
                             << 128 << 0;
        QTest::newRow("/0") << QStringList{"172", "20", "1", "1"} << QStringList{"0", "0", "0", "0"}
                            << QStringList{"0.0.0.0/0", "10101100.00010100.00000001.00000001",
                                           "00000000.00000000.00000000.00000000", "00000000.00000000.00000000.00000000",
                                           "A", "Public", "Yes", "", "0", "4,294,967,294", "1"}
                            << 1 << 0;
        // "000" has to count as the number 0. The address then equals its network ID and is no
        // good for a host.
        QTest::newRow("network ID typed with zeros") << QStringList{"192", "168", "000", "000"}
                                                     << QStringList{"255", "255", "255", "0"}
                                                     << QStringList{"192.168.0.0/24", "11000000.10101000.00000000.00000000",
                                                                    "11111111.11111111.11111111.00000000",
                                                                    "11000000.10101000.00000000.00000000", "C", "Reserved",
                                                                    "No", "Network ID", "0", "254", "1"}
                                                     << 1 << 0;
        // A first octet of 224 is class D, so the host verdict is No whatever the last octet is.
        // The subnet figures are still worked out as for any /24.
        QTest::newRow("multicast") << QStringList{"224", "0", "0", "9"} << QStringList{"255", "255", "255", "0"}
                                   << QStringList{"224.0.0.0/24", "11100000.00000000.00000000.00001001",
                                                  "11111111.11111111.11111111.00000000",
                                                  "11100000.00000000.00000000.00000000", "D", "Multicast(RFC 1112)", "No",
                                                  "(Invalid Class)", "0", "254", "1"}
                                   << 1 << 0;
    }
    void compute()
    {
        QFETCH(QStringList, address);
        QFETCH(QStringList, mask);
        QFETCH(QStringList, results);
        QFETCH(int, rows);
        QFETCH(int, selectedRow);

        compute(address, mask);

        // Neither typing nor Compute may warn about these inputs.
        QCOMPARE(f->dialogs.messages.size(), 0);
        QStringList shown;
        // Text3 to Text13 are gathered into one list, so a mismatch reports the index of the first
        // differing box: index 0 is Text3.
        for (int n = 3; n <= 13; ++n)
            shown << text(QStringLiteral("Text%1").arg(n));
        QCOMPARE(shown, results);
        QCOMPARE(listRows().size(), rows);
        QCOMPARE(child<QListWidget>(QStringLiteral("List1"))->currentRow(), selectedRow);
        QVERIFY(child<QGroupBox>(QStringLiteral("fraBinary"))->isEnabled());
        QVERIFY(child<QLabel>(QStringLiteral("Label1_2"))->isEnabled());
        // A successful Compute puts the keyboard back in the first address box, ready for the next
        // address.
        QCOMPARE(focused(), box("txtip_0"));
    }

    void typingOutOfRangeWarnsAndMovesOn()
    {
        type(QStringLiteral("txtip_1"), QStringLiteral("300"));

        // The check runs when the third digit fills the box, before Compute is clicked.
        QCOMPARE(f->dialogs.messages.size(), 1);
        QCOMPARE(f->dialogs.messages[0].text, rangeMessage);
        QCOMPARE(f->dialogs.messages[0].title, QStringLiteral("Error"));
        QCOMPARE(f->dialogs.messages[0].icon, MessageIcon::Information);
        QCOMPARE(f->dialogs.messages[0].buttons, MessageButtons::Ok);
        QCOMPARE(text("txtip_1"), QStringLiteral("300"));
        // An address box only warns: the bad value stays and the focus still moves on. A mask box
        // holds the focus instead, as keysMoveThroughTheBoxes() shows.
        QCOMPARE(focused(), box("txtip_2"));

        // Compute takes no octet above 255: it points back at the box.
        QTest::mouseClick(child<QPushButton>(QStringLiteral("Command3")), Qt::LeftButton);
        QCOMPARE(f->dialogs.messages.size(), 2);
        QCOMPARE(f->dialogs.messages[1].text, rangeMessage);
        QCOMPARE(focused(), box("txtip_1"));
        // The bad octet is selected, so that typing replaces it.
        QCOMPARE(box("txtip_1")->selectedText(), QStringLiteral("300"));
        // A refused Compute must leave no partial result behind.
        QCOMPARE(text("Text4"), QString());
    }

    void lettersInAnAddressBoxAreRefused()
    {
        type(QStringLiteral("txtip_3"), QStringLiteral("a"));
        // A letter is reported at once, without waiting for the box to fill.
        QCOMPARE(f->dialogs.messages.size(), 1);
        QCOMPARE(f->dialogs.messages[0].text, rangeMessage);
        QCOMPARE(focused(), box("txtip_3")); // one character: the focus stays

        QTest::mouseClick(child<QPushButton>(QStringLiteral("Command3")), Qt::LeftButton);
        // The first message does not settle the matter: Compute checks the box again and reports
        // it a second time.
        QCOMPARE(f->dialogs.messages.size(), 2);
        QCOMPARE(focused(), box("txtip_3"));
        QCOMPARE(text("Text3"), QString());
    }

    void keysMoveThroughTheBoxes()
    {
        type(QStringLiteral("txtip_0"), QStringLiteral("10."));
        QCOMPARE(text("txtip_0"), QStringLiteral("10")); // the "." moves on and stays out of the box
        QCOMPARE(focused(), box("txtip_1"));
        // Moving on selects the next box's old text, so the "1" typed below replaces "168" instead
        // of adding to it.
        QCOMPARE(box("txtip_1")->selectedText(), QStringLiteral("168"));

        QTest::keyClicks(box("txtip_1"), QStringLiteral("1"));
        // Return has to be used up by the box. Passed on, it would reach
        // ToolWindow::keyPressEvent(), which presses the main button.
        QTest::keyClick(box("txtip_1"), Qt::Key_Return);
        QCOMPARE(focused(), box("txtip_2"));
        // The two periods go into boxes whose text is untouched, so they only move the focus: from
        // txtip_2 to txtip_3 and from there into the mask.
        QTest::keyClick(box("txtip_2"), Qt::Key_Period);
        QTest::keyClick(box("txtip_3"), Qt::Key_Period);
        QCOMPARE(focused(), box("txtsm_0"));

        // A mask box is checked on "." and the focus stays on a bad octet.
        QTest::keyClicks(box("txtsm_0"), QStringLiteral("25."));
        QCOMPARE(f->dialogs.messages.size(), 1);
        QCOMPARE(f->dialogs.messages[0].text, maskMessage);
        QCOMPARE(focused(), box("txtsm_0"));
        QCOMPARE(box("txtsm_0")->selectedText(), QStringLiteral("25"));

        // "25" is still selected after the warning, so these digits replace it.
        QTest::keyClicks(box("txtsm_0"), QStringLiteral("255")); // three characters move on
        QCOMPARE(focused(), box("txtsm_1"));
        QTest::keyClick(box("txtsm_1"), Qt::Key_Tab);
        QCOMPARE(focused(), box("txtsm_2"));
        QTest::keyClick(box("txtsm_2"), Qt::Key_Enter);
        QCOMPARE(focused(), box("txtsm_3"));
        QTest::keyClick(box("txtsm_3"), Qt::Key_Period);
        QCOMPARE(focused(), box("txtsm_0")); // "." in the last mask box goes round
        // The count is still the one message from "25": the octets left by Tab, Enter and "."
        // since then were valid.
        QCOMPARE(f->dialogs.messages.size(), 1);

        // "10" and "1" were typed, while the 0 and the last 1 are the defaults, which moving
        // through the boxes must not change.
        QCOMPARE(QStringList({text("txtip_0"), text("txtip_1"), text("txtip_2"), text("txtip_3")}).join(u'.'),
                 QStringLiteral("10.1.0.1"));
        QCOMPARE(text("txtsm_0"), QStringLiteral("255"));
    }

    void tabLeavesTheMaskFromItsLastBox()
    {
        // 7 is no valid mask octet, so Tab brings the message and the focus stays. With 0 below,
        // the same key leaves the box and the count does not grow.
        type(QStringLiteral("txtsm_3"), QStringLiteral("7"));
        QTest::keyClick(box("txtsm_3"), Qt::Key_Tab);
        QCOMPARE(f->dialogs.messages.size(), 1);
        QCOMPARE(focused(), box("txtsm_3"));

        type(QStringLiteral("txtsm_3"), QStringLiteral("0"));
        QTest::keyClick(box("txtsm_3"), Qt::Key_Tab);
        QCOMPARE(f->dialogs.messages.size(), 1);
        QCOMPARE(focused(), child<QPushButton>(QStringLiteral("Command3")));
    }

    void tabWalksTheWindowInOrder()
    {
        QTest::mouseClick(box(QStringLiteral("txtip_0")), Qt::LeftButton);
        // Ten Tabs after the starting box give eleven names. The walk relies on the default octets
        // being valid, since a bad mask octet would hold the focus.
        QStringList walked{focused()->objectName()};
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(focused(), Qt::Key_Tab);
            walked << focused()->objectName();
        }
        QCOMPARE(walked, QStringList({"txtip_0", "txtip_1", "txtip_2", "txtip_3", "txtsm_0", "txtsm_1", "txtsm_2",
                                      "txtsm_3", "Command3", "Command1", "Command2"}));
    }

    void clearingABoxPutsZero()
    {
        QTest::mouseClick(box("txtip_2"), Qt::LeftButton);
        // The click has selected "192"-style text as a whole, so a single Backspace empties the
        // box. The 0 put in its place is selected too, and the next digit replaces it.
        QTest::keyClick(box("txtip_2"), Qt::Key_Backspace);
        QCOMPARE(text("txtip_2"), QStringLiteral("0"));
        QCOMPARE(box("txtip_2")->selectedText(), QStringLiteral("0"));

        // The same rule for a mask box, this time with one typed character to delete. Emptying a
        // box must not count as bad input.
        type(QStringLiteral("txtsm_0"), QStringLiteral("1"));
        QTest::keyClick(box("txtsm_0"), Qt::Key_Backspace);
        QCOMPARE(text("txtsm_0"), QStringLiteral("0"));
        QCOMPARE(f->dialogs.messages.size(), 0);
    }

    void defaultMaskAndReset()
    {
        compute({"10", "1", "2", "3"}, {"255", "192", "0", "0"});
        QCOMPARE(text("Text3"), QStringLiteral("10.0.0.0/10"));

        // Command2 restores only the mask. The address stays, and so do the results, which now
        // belong to the earlier mask.
        QTest::mouseClick(child<QPushButton>(QStringLiteral("Command2")), Qt::LeftButton);
        QCOMPARE(QStringList({text("txtsm_0"), text("txtsm_1"), text("txtsm_2"), text("txtsm_3")}).join(u'.'),
                 QStringLiteral("255.255.255.0"));
        QCOMPARE(text("txtip_0"), QStringLiteral("10"));
        QCOMPARE(text("Text3"), QStringLiteral("10.0.0.0/10")); // results wait for Compute

        // Command1 restores the address, clears results and list, and disables the result
        // controls.
        QTest::mouseClick(child<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
        QCOMPARE(QStringList({text("txtip_0"), text("txtip_1"), text("txtip_2"), text("txtip_3")}).join(u'.'),
                 QStringLiteral("192.168.0.1"));
        for (int n = 3; n <= 13; ++n)
            QCOMPARE(text(QStringLiteral("Text%1").arg(n)), QString());
        QCOMPARE(listRows(), QStringList());
        QVERIFY(!child<QGroupBox>(QStringLiteral("fraBinary"))->isEnabled());
        QVERIFY(!child<QLabel>(QStringLiteral("Label1_2"))->isEnabled());
        QVERIFY(!box("Text3")->isEnabled());
        QCOMPARE(f->dialogs.messages.size(), 0);
    }

    void computeRefusesABadMask_data()
    {
        QTest::addColumn<QStringList>("mask");
        QTest::addColumn<int>("badBox");
        // 25 is outside the nine values a mask octet may have. The second column is the index of
        // the box that has to be pointed out.
        QTest::newRow("25") << QStringList{"255", "255", "25", "0"} << 2;
        QTest::newRow("letters") << QStringList{"255", "abc", "255", "0"} << 1;
        // Each octet is valid by itself here, but a mask may have no one bits after its first zero
        // bit. The box at fault is the later one, index 2, and not the zero before it.
        QTest::newRow("gap after a zero octet") << QStringList{"255", "0", "255", "0"} << 2;
        // The third octet is already 0, so even the single top bit of 128 comes too late.
        QTest::newRow("bits after a zero octet") << QStringList{"255", "255", "0", "128"} << 3;
    }
    void computeRefusesABadMask()
    {
        QFETCH(QStringList, mask);
        QFETCH(int, badBox);

        compute({"192", "168", "0", "1"}, mask);

        // One message in all: typing the bad mask this way brings none, and Compute stops at the
        // first fault.
        QCOMPARE(f->dialogs.messages.size(), 1);
        QCOMPARE(f->dialogs.messages[0].text, maskMessage);
        QCOMPARE(f->dialogs.messages[0].title, QStringLiteral("Error"));
        QCOMPARE(f->dialogs.messages[0].icon, MessageIcon::Information);
        QCOMPARE(focused(), box(QStringLiteral("txtsm_%1").arg(badBox)));
        QCOMPARE(box(QStringLiteral("txtsm_%1").arg(badBox))->selectedText(), mask[badBox]);
        // The results and the list stay as empty as they were before the refused Compute.
        for (int n = 3; n <= 13; ++n)
            QCOMPARE(text(QStringLiteral("Text%1").arg(n)), QString());
        QCOMPARE(listRows(), QStringList());
    }

    void saveWritesTheReport_data()
    {
        QTest::addColumn<QStringList>("mask");
        QTest::addColumn<QStringList>("head");
        QTest::addColumn<QStringList>("subnets");

        // The positions count, because head32 below replaces entries by index: 2 and 3 are the
        // mask and network ID, 7 and 8 their binary forms, 16 to 18 the subnet, host and range
        // numbers. Tabs and trailing spaces are compared too.
        const QStringList head26{
            "- IP Information -",
            "\tIP Address: 192.168.1.10",
            "\tSubnet Mask: 255.255.255.192",
            "\tNetwork ID: 192.168.1.0/26",
            "",
            "- Binary Information -",
            "\tIP Address: 11000000.10101000.00000001.00001010",
            "\tSubnet Mask: 11111111.11111111.11111111.11000000",
            "\tNetwork ID: 11000000.10101000.00000001.00000000",
            "",
            "- Network Information -",
            "\tIP Address Class: C",
            "\tAddress Type: Reserved",
            "\tGood IP For Host: Yes ",
            "",
            "- Subnetting Information -",
            "\t# of Subnetworks: 4",
            "\t# of Hosts: 62",
            "\tRange: 64",
            "",
            "\tNetwork ID's \t\tBroadcast ID's",
            "",
        };
        // Each row runs from a multiple of 64 to 63 above it: 64 to 127, for example.
        QTest::newRow("four subnets") << QStringList{"255", "255", "255", "192"} << head26
                                      << QStringList{"\t192.168.1.0\t\t192.168.1.63", "\t192.168.1.64\t\t192.168.1.127",
                                                     "\t192.168.1.128\t\t192.168.1.191",
                                                     "\t192.168.1.192\t\t192.168.1.255"};

        // Starts as a copy, so that only the lines that depend on the mask differ between the two
        // reports.
        QStringList head32 = head26;
        head32[2] = "\tSubnet Mask: 255.255.255.255";
        head32[3] = "\tNetwork ID: 192.168.1.10/32";
        head32[7] = "\tSubnet Mask: 11111111.11111111.11111111.11111111";
        head32[8] = "\tNetwork ID: 11000000.10101000.00000001.00001010";
        head32[16] = "\t# of Subnetworks: 0";
        head32[17] = "\t# of Hosts: 1";
        head32[18] = "\tRange: 1";
        // With no subnets to list, the report still has one line in their place, holding just a
        // tab.
        QTest::newRow("empty list") << QStringList{"255", "255", "255", "255"} << head32 << QStringList{"\t"};
    }
    void saveWritesTheReport()
    {
        QFETCH(QStringList, mask);
        QFETCH(QStringList, head);
        QFETCH(QStringList, subnets);
        compute({"192", "168", "1", "10"}, mask);

        QTest::mouseClick(child<QPushButton>(QStringLiteral("Command4")), Qt::LeftButton);

        auto* report = qobject_cast<ReportWindow*>(f->tools().find(Tool::FrmIpCalcSave));
        QVERIFY(report);
        // The report ends with two empty lines after the subnets.
        QCOMPARE(report->lines(), head + subnets + QStringList(2, QString()));
        auto* list = child<QListWidget>(QStringLiteral("List1"));
        // Saving leaves the last row current. For the empty list of /32 this compares -1 with -1,
        // which means no row.
        QCOMPARE(list->currentRow(), list->count() - 1);

        // A second save replaces the report rather than adding to it.
        QTest::mouseClick(child<QPushButton>(QStringLiteral("Command4")), Qt::LeftButton);
        // The pointer is still good after the second click, because the registry returns the
        // instance that is already open.
        QCOMPARE(report->lines().size(), head.size() + subnets.size() + 2);
    }

    // A subnet row is two columns on the clipboard, as it is drawn.
    void copyGivesNetworkAndBroadcastColumns()
    {
        compute({"192", "168", "1", "10"}, {"255", "255", "255", "192"});
        auto* list = child<QListWidget>(QStringLiteral("List1"));
        // Row 1 is the second subnet, 64 to 127. Only this row is copied, but the header line
        // comes with it.
        list->setCurrentRow(1);
        list->setFocus();
        QTest::keySequence(list, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("Network ID's\tBroadcast ID's\n192.168.1.64\t192.168.1.127\n"));
    }

    void typingWholeAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("mask");
        // "192" and "168" fill their boxes, so the periods after them arrive in the next box and
        // must be ignored there. The period after "1" has to move on.
        QTest::newRow("a short octet after two full ones") << "192.168.1.10" << "255.255.255.0";
        // Here each octet of the address fills its box, so no period in it may move the focus.
        QTest::newRow("every octet full") << "192.168.100.200" << "255.255.255.192";
        QTest::newRow("short octets") << "10.0.0.1" << "255.0.0.0";
        QTest::newRow("full, short, full, short") << "172.16.254.3" << "255.240.0.0";
    }
    void typingWholeAddresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, mask);

        // Typed as one text into whichever box has the keyboard: a full box
        // moves on by itself, and the "." typed after it must not move on a
        // second time.
        auto typeIntoFocus = [this](const QString& keys) {
            // The focus is looked up again for each character, since the one before may have moved
            // it to the next box.
            for (QChar key : keys)
                QTest::keyClicks(focused(), QString(key));
        };
        QTest::mouseClick(box(QStringLiteral("txtip_0")), Qt::LeftButton);
        typeIntoFocus(address);
        // A last octet such as 200 fills its box and has already moved the focus into the mask.
        // After 10, 1 or 3 a period is still needed.
        if (focused() != box(QStringLiteral("txtsm_0")))
            typeIntoFocus(QStringLiteral("."));
        typeIntoFocus(mask);

        auto joined = [this](const QString& field) {
            QStringList octets;
            for (int i = 0; i < 4; ++i)
                octets << text(field + u'_' + QString::number(i));
            return octets.join(u'.');
        };
        // A period that moved on twice would skip a box, and its default octet would show up in
        // the joined text.
        QCOMPARE(joined(QStringLiteral("txtip")), address);
        QCOMPARE(joined(QStringLiteral("txtsm")), mask);
        QCOMPARE(f->dialogs.messages.size(), 0);
    }

    void broadcastIdsAreNeverCutByTheScrollBar_data()
    {
        QTest::addColumn<QStringList>("mask");
        // Blocks of 16 addresses give 16 rows, and the blocks of 4 in the next case give 64, which
        // makes the list scroll.
        QTest::newRow("/28") << QStringList{"255", "255", "255", "240"};
        QTest::newRow("/30") << QStringList{"255", "255", "255", "252"};
    }
    void broadcastIdsAreNeverCutByTheScrollBar()
    {
        QFETCH(QStringList, mask);
        // Four three-digit octets: as wide as a broadcast ID gets.
        compute({"223", "255", "255", "1"}, mask);

        auto* list = child<QListWidget>(QStringLiteral("List1"));
        // Without a visible scroll bar the width check below would prove nothing.
        QVERIFY(list->verticalScrollBar()->isVisible());
        auto* delegate = qobject_cast<SubnetListDelegate*>(list->itemDelegate());
        QVERIFY(delegate);
        const QModelIndex last = list->model()->index(list->count() - 1, 0);
        QVERIFY(list->item(list->count() - 1)->text().endsWith(QLatin1String("223.255.255.255")));
        // The option is filled by hand as the view would do it for painting. Its rectangle is in
        // viewport coordinates, so the result can be compared with the viewport's width.
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.widget = list;
        option.font = list->font();
        option.rect = list->visualRect(last);
        const QRect drawn = delegate->broadcastRect(option, last);
        // right() is the last pixel inside the rectangle, so it has to be below the width: at a
        // width of 200 the highest allowed value is 199.
        QVERIFY2(drawn.right() < list->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(drawn.right()).arg(list->viewport()->width())));
    }

    void theReportProposesItsFileName()
    {
        compute({"192", "168", "0", "1"}, {"255", "255", "255", "0"});
        QTest::mouseClick(child<QPushButton>(QStringLiteral("Command4")), Qt::LeftButton);
        // find() never creates a window, so a result here shows that Command4 opened the report.
        ToolWindow* report = f->tools().find(Tool::FrmIpCalcSave);
        QVERIFY(report);
        QCOMPARE(report->windowTitle(), QStringLiteral("Save IP Calculation"));

        // The global helper is called directly, since the member child() searches only the
        // calculator, which has a Command1 of its own.
        QTest::mouseClick(::child<QPushButton>(report, QStringLiteral("Command1")), Qt::LeftButton);

        QCOMPARE(f->dialogs.saveRequests.size(), 1);
        // The name travels from the calculator's request through the report's defaultFileName()
        // into the save dialog.
        QCOMPARE(f->dialogs.saveRequests[0].fileName, QStringLiteral("IP Calculation.txt"));
    }

    void everyControlIsWholeAtTheFixedSize()
    {
        // The check returns a description of what does not fit, or an empty string, so a failure
        // prints the fault itself.
        const QString fault = WindowChecks::fitsAtMinimumSize(w);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void everyControlHasItsOwnName()
    {
        // As above, an empty string means that no two controls share a name.
        const QString clash = WindowChecks::accessibleNamesUnique(w);
        QVERIFY2(clash.isEmpty(), qPrintable(clash));
        // The two boxes captioned "Network ID:" are told apart.
        QCOMPARE(QAccessible::queryAccessibleInterface(box(QStringLiteral("Text3")))->text(QAccessible::Name),
                 QStringLiteral("Network ID:"));
    }

    void closeClosesTheWindow()
    {
        QTest::mouseClick(child<QPushButton>(QStringLiteral("Command5")), Qt::LeftButton);
        // A window that is deleted on close goes only when the event loop runs, so the check is
        // repeated until the registry's guarded pointer has become null. w must not be used from
        // here on.
        QTRY_VERIFY(!f->tools().find(Tool::FrmIpCalc));
    }
};

QTEST_MAIN(TestFrmIpCalc)
#include "tst_frmipcalc.moc"
