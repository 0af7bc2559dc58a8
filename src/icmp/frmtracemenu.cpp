#include "icmp/frmtracemenu.h"

#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "ui/windowframe.h"

#include <QPushButton>

FrmTraceMenu::FrmTraceMenu(ToolRegistry& tools)
    : ToolWindow(tools, ImageList3::icon(9), QSize(400, 280))
{
    // Before the form: the explanations' colour style fixes their fonts
    // when it is applied, so the serif face must be there already.
    setFont(timesFont());
    setupUi(this);
    Image1->setPixmap(ImageList3::icon(4).pixmap(32, 32));
    Image2->setPixmap(ImageList3::icon(9).pixmap(32, 32));

    connect(Command1, &QPushButton::clicked, this, &FrmTraceMenu::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmTraceMenu::Command2_Click);
}

void FrmTraceMenu::Command1_Click()
{
    Procedure proc(QStringLiteral("Command1_Click"), Procedure::ReportErrors, &dialogs());
    if (!proc.step([this] { tools().OpenToolWindow(Option1->isChecked() ? Tool::FrmTrace : Tool::FrmTrace2); }))
        return;
    proc.step([this] { closeWindow(); });
}

void FrmTraceMenu::Command2_Click()
{
    Procedure proc(QStringLiteral("Command2_Click"), Procedure::ReportErrors, &dialogs());
    proc.step([this] { closeWindow(); });
}
