#include "icmp/frmtracemenu.h"

#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "ui/windowframe.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

QLabel* explanation(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(palette);
    return label;
}

QLabel* picture(const QIcon& icon, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(icon.pixmap(32, 32));
    return label;
}

} // namespace

FrmTraceMenu::FrmTraceMenu(ToolRegistry& tools)
    : ToolWindow(tools, ImageList3::icon(9), QSize(400, 280))
{
    setObjectName(QStringLiteral("FrmTraceMenu"));
    setWindowTitle(QStringLiteral("Trace Route"));
    setFont(timesFont());

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setFixedWidth(380);

    QFont underlined = timesFont();
    underlined.setUnderline(true);
    Option1 = new QRadioButton(QStringLiteral("Use Trace Route With API"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setFont(underlined);
    Option1->setChecked(true);
    Option2 = new QRadioButton(QStringLiteral("Use Trace Route Built Into Windows"), Frame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option2->setFont(underlined);
    Image1 = picture(ImageList3::icon(4), Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image2 = picture(ImageList3::icon(9), Frame1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Label1 = explanation(
        QStringLiteral("When using this option you will use Trace Route used with direct API calls to Windows."), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = explanation(QStringLiteral("Use this option if you have problems with the first option. When using this "
                                        "option it will use the built in Trace Route that comes with Windows."),
                         Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));

    Command1 = new QPushButton(QStringLiteral("OK"), Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("Cancel"), Frame1);
    Command2->setObjectName(QStringLiteral("Command2"));

    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(Option1, 0, 0);
    grid->addWidget(Image1, 0, 1, Qt::AlignRight);
    grid->addWidget(Label1, 1, 0, 1, 2);
    grid->addWidget(Option2, 2, 0);
    grid->addWidget(Image2, 2, 1, Qt::AlignRight);
    grid->addWidget(Label2, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setRowMinimumHeight(2, 40);

    keepFrameCentred(this, Frame1);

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
