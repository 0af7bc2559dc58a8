/*
 * Lets several tools share one report form, each under its own registry name, and saves its lines
 * as text. open() gets the instance from the registry, and show() then puts the request's caption,
 * icon and file name on it. The caller fills the list, and Command1 passes a copy of its lines
 * through the save dialog to List_Save(). Lines stay in an instance that is still open until
 * clear() is called.
 */
#include "ui/reportwindow.h"

#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "ui/windowframe.h"

#include <QFile>
#include <QStringEncoder>

#include <optional>
#include <utility>

namespace {

// The report instances share one form; each keeps its own name, so that the
// registry and the tests tell them apart.
const std::pair<Tool, const char*> instances[] = {
    {Tool::FrmSaveTrace, "FrmSaveTrace"},
    {Tool::FrmPortScannerReport, "FrmPortScannerReport"},
    {Tool::FrmIpCalcSave, "FrmIpCalcSave"},
    {Tool::FrmIpv6CalcSave, "FrmIpv6CalcSave"},
};

const char* nameOf(Tool tool)
{
    for (const auto& [instance, name] : instances) {
        if (instance == tool)
            return name;
    }
    // A tool that is not in the table must not get here: running past this point is undefined
    // behaviour.
    Q_UNREACHABLE();
}

} // namespace

ReportWindow::ReportWindow(ToolRegistry& tools, Tool instance)
    : ToolWindow(tools, QIcon(), QSize(580, 360))
{
    setupUi(this);
    setObjectName(QString::fromLatin1(nameOf(instance)));
    // The list and the buttons use the serif face; the picture has no text.
    Frame1->setFont(timesFont());

    connect(Command1, &QPushButton::clicked, this, &ReportWindow::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &ReportWindow::Command2_Click);
}

void ReportWindow::registerInstances(ToolRegistry& tools)
{
    for (const auto& instance : instances) {
        const Tool tool = instance.first;
        // The lambda copies the tool, as the registry calls it long after this loop has ended.
        tools.registerTool(tool, [tool](ToolRegistry& registry) { return new ReportWindow(registry, tool); });
    }
}

ReportWindow* ReportWindow::open(ToolRegistry& tools, Tool instance, const ReportRequest& request)
{
    ReportWindow* report = tools.OpenToolWindow<ReportWindow>(instance);
    // The request is applied after opening, because load() sets the empty icon given to the
    // constructor on a new window and would otherwise undo the request's icon.
    if (report)
        report->show(request);
    return report;
}

void ReportWindow::show(const ReportRequest& request)
{
    setWindowTitle(request.caption);
    setIcon(request.icon);
    Image1->setPixmap(request.icon.pixmap(32, 32));
    mProposedFileName = request.proposedFileName;
}

void ReportWindow::clear()
{
    List1->clear();
}

void ReportWindow::List_Add(const QString& line)
{
    List1->addItem(line);
}

QStringList ReportWindow::lines() const
{
    QStringList result;
    result.reserve(List1->count());
    for (int i = 0; i < List1->count(); ++i)
        result << List1->item(i)->text();
    return result;
}

void ReportWindow::Command1_Click()
{
    const SaveFileRequest request{
        QStringLiteral("Select the destination file"),
        QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*"),
        QStringLiteral("txt"),
        defaultFileName(),
    };
    const std::optional<QString> fileName = dialogs().saveFileName(request);
    if (!fileName)
        return;
    List_Save(lines(), *fileName);
}

void ReportWindow::Command2_Click()
{
    Procedure proc(QStringLiteral("Command2_Click"), Procedure::ReportErrors, &dialogs());
    proc.step([this] { closeWindow(); });
}

void ReportWindow::List_Save(const QStringList& lines, const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // The file is not opened in text mode, so CR LF goes out unchanged on every platform. The
    // lines "a" and "" become a, CR LF, CR LF.
    QStringEncoder encode(QStringConverter::System);
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += encode(line);
        bytes += "\r\n";
    }
    file.write(bytes);
}
