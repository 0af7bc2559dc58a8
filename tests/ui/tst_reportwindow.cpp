#include "fakeplatform.h"
#include "reportwindow.h"
#include "scripteddialogs.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A stand-in for the port scanner: a tool window that holds a txtIP box.
class ScannerStandIn : public ToolWindow
{
public:
    explicit ScannerStandIn(ToolRegistry& tools)
        : ToolWindow(tools, QIcon(), QSize(100, 100))
    {
        auto* box = new QLineEdit(QStringLiteral("127.0.0.1"), this);
        box->setObjectName(QStringLiteral("txtIP"));
    }
};

} // namespace

class TestReportWindow : public QObject
{
    Q_OBJECT

    FakePlatform fakes;
    Platform platform = fakes.platform();
    ScriptedDialogs dialogs;
    std::unique_ptr<ToolRegistry> tools;
    QTemporaryDir dir;

    ReportWindow* showReport(Tool instance, const QStringList& lines)
    {
        ReportWindow* report = ReportWindow::open(*tools, instance);
        report->clear();
        for (const QString& line : lines)
            report->List_Add(line);
        return report;
    }

    void saveTo(ReportWindow* report, const QString& path)
    {
        dialogs.fileNames.push_back(path);
        QTest::mouseClick(report->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    }

private Q_SLOTS:
    void init()
    {
        dialogs = ScriptedDialogs();
        tools = std::make_unique<ToolRegistry>(platform, dialogs);
        ReportWindow::registerInstances(*tools);
        tools->registerTool<ScannerStandIn>(Tool::FrmPortScanner);
    }
    void cleanup()
    {
        for (Tool t : {Tool::FrmSaveTrace, Tool::FrmPortScannerReport, Tool::FrmIpCalcSave, Tool::FrmPortScanner})
            delete tools->find(t);
    }

    void savedBytes_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");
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

        saveTo(showReport(Tool::FrmIpCalcSave, {"b"}), path);

        QCOMPARE(fileBytes(path), QByteArray("b\r\n"));
    }

    void cancelWritesNothing()
    {
        ReportWindow* report = showReport(Tool::FrmSaveTrace, {"a"});
        const QString path = dir.filePath(QStringLiteral("untouched.txt"));
        dialogs.fileNames.push_back(std::nullopt);

        QTest::mouseClick(report->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);

        QCOMPARE(dialogs.saveRequests.size(), 1);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(report->lines(), QStringList{"a"}); // saving never changes the report
    }

    void saveDialogIsSetUpPerInstance()
    {
        // The scanner is not open: its box's initial text names the file.
        saveTo(showReport(Tool::FrmPortScannerReport, {}), QString());
        tools->OpenToolWindow(Tool::FrmPortScanner)->findChild<QLineEdit*>(QStringLiteral("txtIP"))
            ->setText(QStringLiteral("10.200.3.2"));
        saveTo(showReport(Tool::FrmPortScannerReport, {}), QString());
        saveTo(showReport(Tool::FrmSaveTrace, {}), QString());
        saveTo(showReport(Tool::FrmIpCalcSave, {}), QString());

        QCOMPARE(dialogs.saveRequests.size(), 4);
        const SaveFileRequest& first = dialogs.saveRequests[0];
        QCOMPARE(first.title, QStringLiteral("Select the destination file"));
        QCOMPARE(first.filter, QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*"));
        QCOMPARE(first.defaultExtension, QStringLiteral("txt"));
        QCOMPARE(first.fileName, QStringLiteral("Scanned_127.0.0.1.txt"));
        QCOMPARE(dialogs.saveRequests[1].fileName, QStringLiteral("Scanned_10.200.3.2.txt"));
        QCOMPARE(dialogs.saveRequests[2].fileName, QStringLiteral("Traced_.txt"));
        QCOMPARE(dialogs.saveRequests[3].fileName, QStringLiteral("IP Calculation.txt"));
    }

    void instancesHaveTheirCaptionsAndStayUnique()
    {
        ReportWindow* trace = showReport(Tool::FrmSaveTrace, {"old"});
        QCOMPARE(trace->windowTitle(), QStringLiteral("Save Trace Route"));
        QCOMPARE(showReport(Tool::FrmPortScannerReport, {})->windowTitle(), QStringLiteral("Port Scanner Report"));
        QCOMPARE(showReport(Tool::FrmIpCalcSave, {})->windowTitle(), QStringLiteral("Save IP Calculation"));

        // Reopening reuses the window and the tool replaces its lines.
        QCOMPARE(showReport(Tool::FrmSaveTrace, {"new"}), trace);
        QCOMPARE(trace->lines(), QStringList{"new"});

        QTest::mouseClick(trace->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
        QTRY_VERIFY(!tools->find(Tool::FrmSaveTrace));
    }
};

QTEST_MAIN(TestReportWindow)
#include "tst_reportwindow.moc"
