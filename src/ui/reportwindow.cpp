#include "ui/reportwindow.h"

#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "ui/windowframe.h"

#include <QFile>
#include <optional>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringEncoder>
#include <QVBoxLayout>

struct ReportInstance
{
    Tool tool;
    const char* name;
    // The calculator's report shows its buttons in the serif face too.
    bool fontThroughout;
};

namespace {

const ReportInstance instances[] = {
    {Tool::FrmSaveTrace, "FrmSaveTrace", false},
    {Tool::FrmPortScannerReport, "FrmPortScannerReport", false},
    {Tool::FrmIpCalcSave, "FrmIpCalcSave", true},
};

const ReportInstance& instanceOf(Tool tool)
{
    for (const ReportInstance& instance : instances) {
        if (instance.tool == tool)
            return instance;
    }
    Q_UNREACHABLE();
}

const QSize designedSize(580, 360);
const QSize reportFrameSize(564, 344);

} // namespace

ReportWindow::ReportWindow(ToolRegistry& tools, Tool instance)
    : ToolWindow(tools, QIcon(), designedSize)
    , mInstance(instanceOf(instance))
{
    setObjectName(QString::fromLatin1(mInstance.name));

    const QFont reportFont = timesFont();
    if (mInstance.fontThroughout)
        setFont(reportFont);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setFixedSize(reportFrameSize);

    List1 = new QListWidget(Frame1);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setAccessibleName(QStringLiteral("Report"));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setUniformItemSizes(true);
    // Report lines are read whole: a long line scrolls instead of being cut.
    List1->setTextElideMode(Qt::ElideNone);
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    List1->setFont(reportFont);

    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    Command1 = new QPushButton(QStringLiteral("Save To File"), Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(reportFont);
    Command2 = new QPushButton(QStringLiteral("Close"), Frame1);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setFont(reportFont);

    auto* side = new QVBoxLayout;
    side->addWidget(Image1);
    side->addStretch();
    side->addWidget(Command1);
    side->addWidget(Command2);

    auto* inner = new QHBoxLayout(Frame1);
    inner->addWidget(List1, 1);
    inner->addLayout(side);

    keepFrameCentred(this, Frame1);

    connect(Command1, &QPushButton::clicked, this, &ReportWindow::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &ReportWindow::Command2_Click);
}

void ReportWindow::registerInstances(ToolRegistry& tools)
{
    for (const ReportInstance& instance : instances) {
        const Tool tool = instance.tool;
        tools.registerTool(tool, [tool](ToolRegistry& registry) { return new ReportWindow(registry, tool); });
    }
}

ReportWindow* ReportWindow::open(ToolRegistry& tools, Tool instance, const ReportRequest& request)
{
    ReportWindow* report = tools.OpenToolWindow<ReportWindow>(instance);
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
    QStringEncoder encode(QStringConverter::System);
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += encode(line);
        bytes += "\r\n";
    }
    file.write(bytes);
}
