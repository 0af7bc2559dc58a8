/*
 * Drives report windows through their real buttons and checks the files they save and the save
 * dialogs they ask for. A window is opened through the fixture's tools, filled line by line, and
 * saved by a click whose dialog answer was queued beforehand. The fixture records each dialog
 * request, so the tests can compare title, filter and proposed name as well as the bytes on disk.
 */
#include "support/filebytes.h"
#include "support/windowchecks.h"
#include "support/windowfixture.h"
#include "ui/imagelists.h"
#include "ui/reportwindow.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

ReportRequest traceRequest()
{
    return {QStringLiteral("Save Trace Route"), ImageList3::icon(9), QStringLiteral("Traced_10.200.3.2.txt")};
}

} // namespace

class TestReportWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    // Shared by all tests of this object, unlike the fixture, so a file saved by one test or data
    // row is still there for the next.
    QTemporaryDir dir;

    // Opening an instance that is already open returns the same window with its old lines, so the
    // lines are cleared before the new ones are added.
    ReportWindow* showReport(Tool instance, const QStringList& lines, const ReportRequest& request = traceRequest())
    {
        ReportWindow* report = ReportWindow::open(f->tools(), instance, request);
        report->clear();
        for (const QString& line : lines)
            report->List_Add(line);
        return report;
    }

    // The answer has to be queued before the click, because the click itself asks for the file
    // name. An empty optional plays the part of Cancel.
    void saveTo(ReportWindow* report, const std::optional<QString>& path)
    {
        f->dialogs.fileNames.push_back(path);
        QTest::mouseClick(child<QPushButton>(report, QStringLiteral("Command1")), Qt::LeftButton);
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so windows and recorded
    // dialog requests start afresh. The instances are registered before a test opens one.
    void init()
    {
        f = std::make_unique<WindowFixture>();
        ReportWindow::registerInstances(f->tools());
    }
    void cleanup() { f.reset(); }

    void savedBytes_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");
        // Every line gets its own CR LF, the last one included, so three lines give three line
        // ends and the empty one leaves two in a row.
        QTest::newRow("a, empty, b") << QStringList{"a", "", "b"} << QByteArray("a\r\n\r\nb\r\n");
        QTest::newRow("empty report") << QStringList{} << QByteArray();
        QTest::newRow("tab survives") << QStringList{"Hop:  # 01", "\tIP: 10.200.1.1"}
                                      << QByteArray("Hop:  # 01\r\n\tIP: 10.200.1.1\r\n");
    }
    void savedBytes()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        const QString path = dir.filePath(QStringLiteral("report.txt"));
        // The data rows all save to the same path; removing the file keeps the bytes of the row
        // before from being taken for this row's result.
        QFile::remove(path);

        saveTo(showReport(Tool::FrmSaveTrace, lines), path);

        QCOMPARE(fileBytes(path), bytes);
    }

    void savingOverALongerFileLeavesOnlyTheNewBytes()
    {
        const QString path = dir.filePath(QStringLiteral("longer.txt"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(1000, 'x'));
        old.close();

        // One line "b" makes 3 bytes over a file of 1000; without truncation, 997 of the old ones
        // would follow.
        saveTo(showReport(Tool::FrmIpCalcSave, {"b"}), path);

        QCOMPARE(fileBytes(path), QByteArray("b\r\n"));
    }

    void cancelWritesNothing()
    {
        // A relative name lands in the current folder, where the dialog
        // starts: were the proposed name used despite Cancel, it would be here.
        QTemporaryDir start;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(start.path()));
        ReportWindow* report = showReport(Tool::FrmSaveTrace, {"a"});

        saveTo(report, std::nullopt);

        // Goes back before the first check, since a failing QCOMPARE returns at once and would
        // leave later tests in a folder that is removed with this function.
        QDir::setCurrent(before);
        QCOMPARE(f->dialogs.saveRequests.size(), 1);
        // Hidden files are listed too, so a leftover whose name starts with a dot would also show.
        QCOMPARE(QDir(start.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(report->lines(), QStringList{"a"}); // saving never changes the report
    }

    void saveDialogProposesTheCallersName()
    {
        saveTo(showReport(Tool::FrmPortScannerReport, {},
                          {QStringLiteral("Port Scanner Report"), portScannerReportIcon(),
                           QStringLiteral("Scanned_127.0.0.1.txt")}),
               QString());
        saveTo(showReport(Tool::FrmSaveTrace, {}), QString());

        QCOMPARE(f->dialogs.saveRequests.size(), 2);
        const SaveFileRequest& first = f->dialogs.saveRequests[0];
        QCOMPARE(first.title, QStringLiteral("Select the destination file"));
        QCOMPARE(first.filter, QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*"));
        QCOMPARE(first.defaultExtension, QStringLiteral("txt"));
        QCOMPARE(first.fileName, QStringLiteral("Scanned_127.0.0.1.txt"));
        // The second save used the default request, so its proposed name shows that each window
        // keeps its own caller's name.
        QCOMPARE(f->dialogs.saveRequests[1].fileName, QStringLiteral("Traced_10.200.3.2.txt"));
    }

    // Both helpers answer with a text that is empty when all is well and otherwise names the
    // problem, which QVERIFY2 then prints.
    void staysWholeAndNamedAtItsSmallestSize()
    {
        ReportWindow* report = showReport(Tool::FrmSaveTrace, {"a"});
        const QString fault = WindowChecks::fitsAtMinimumSize(report);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const QString clash = WindowChecks::accessibleNamesUnique(report);
        QVERIFY2(clash.isEmpty(), qPrintable(clash));
    }

    void instancesHaveTheirCaptionsAndStayUnique()
    {
        ReportWindow* trace = showReport(Tool::FrmSaveTrace, {"old"});
        QCOMPARE(trace->windowTitle(), QStringLiteral("Save Trace Route"));
        QCOMPARE(trace->objectName(), QStringLiteral("FrmSaveTrace"));
        QCOMPARE(showReport(Tool::FrmIpCalcSave, {}, {QStringLiteral("Save IP Calculation"), ImageList3::icon(16), {}})
                     ->windowTitle(),
                 QStringLiteral("Save IP Calculation"));

        // Reopening reuses the window and the tool replaces its lines.
        QCOMPARE(showReport(Tool::FrmSaveTrace, {"new"}), trace);
        QCOMPARE(trace->lines(), QStringList{"new"});

        QTest::mouseClick(trace->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
        // Retries while events run, as the closed window need not leave the tools within the click
        // itself.
        QTRY_VERIFY(!f->tools().find(Tool::FrmSaveTrace));
    }
};

QTEST_MAIN(TestReportWindow)
#include "tst_reportwindow.moc"
