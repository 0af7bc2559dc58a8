#include "icmp/frmtrace2.h"

#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "icmp/hostentry.h"
#include "platform/platform.h"
#include "platform/processrunner.h"
#include "core/yieldtoeventloop.h"
#include "ui/windowframe.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

FrmTrace2::FrmTrace2(ToolRegistry& tools)
    : ToolWindow(tools, ImageList3::icon(9), QSize(560, 420))
{
    setObjectName(QStringLiteral("FrmTrace2"));
    setWindowTitle(QStringLiteral("Trace Route Built Into Windows"));
    setFont(timesFont());

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);

    lblIPHost = new QLabel(QStringLiteral("IP/Host:"), Frame1);
    lblIPHost->setObjectName(QStringLiteral("lblIPHost"));
    Host = new QLineEdit(Frame1);
    Host->setObjectName(QStringLiteral("Host"));
    Host->setAlignment(Qt::AlignCenter);
    Host->setMinimumWidth(220);
    lblIPHost->setBuddy(Host);
    TraceRT2 = new QPushButton(QStringLiteral("Trace Route"), Frame1);
    TraceRT2->setObjectName(QStringLiteral("TraceRT2"));
    TraceRT2->setDefault(true);
    TraceRT2->setEnabled(false);
    Close = new QPushButton(QStringLiteral("Close"), Frame1);
    Close->setObjectName(QStringLiteral("Close"));
    Check1 = new QCheckBox(QStringLiteral("Resolve Ip To Host."), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(true);
    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ImageList3::icon(9).pixmap(32, 32));
    Label1 = new QLabel(Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAccessibleName(QStringLiteral("Status"));

    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(Image1, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(lblIPHost, 0, 1);
    grid->addWidget(Host, 0, 2);
    grid->addWidget(TraceRT2, 0, 3);
    grid->addWidget(Check1, 1, 2);
    grid->addWidget(Close, 1, 3);
    grid->addWidget(Label1, 2, 0, 1, 4);

    txtNS = new QPlainTextEdit(this);
    txtNS->setObjectName(QStringLiteral("txtNS"));
    txtNS->setAccessibleName(QStringLiteral("Trace Route"));
    txtNS->setReadOnly(true);
    txtNS->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtNS->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNS->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Trace output lines its columns up with blanks.
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::Monospace);
    fixed.setPointSizeF(9);
    txtNS->setFont(fixed);

    // The frame stays horizontally centred at the top; the output fills the rest.
    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(Frame1);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(txtNS, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &FrmTrace2::Timer1_Timer);
    Timer1->start();

    connect(TraceRT2, &QPushButton::clicked, this, [this] { TraceRT2_Click(); });
    connect(Host, &QLineEdit::returnPressed, this, [this] {
        if (TraceRT2->isEnabled())
            TraceRT2_Click();
    });
    connect(Close, &QPushButton::clicked, this, &FrmTrace2::Close_Click);
}

QCoro::Task<> FrmTrace2::TraceRT2_Click()
{
    // A trace already running keeps the window; a second press waits for it.
    if (mTracing)
        co_return;
    QPointer self(this);
    Procedure proc(QStringLiteral("TraceRT2_Click"), Procedure::ReportErrors, &dialogs());

    if (!hostEntered(Host, dialogs()))
        co_return;

    mTracing = true;
    Label1->setText(QStringLiteral("Please Wait..."));
    co_await yieldToEventLoop();
    if (!self)
        co_return;
    txtNS->clear();
    co_await yieldToEventLoop();
    if (!self)
        co_return;

    // The host goes after "--", so that a text starting with "-" is traced as
    // a name and never read as an option of the trace program.
    QStringList arguments;
    if (!Check1->isChecked())
        arguments << noLookupSwitch;
    arguments << QStringLiteral("--") << Host->text();

    const QString output = co_await GetCommandOutput(traceProgram, arguments);
    if (!self)
        co_return;
    proc.step([&] { txtNS->setPlainText(output); });
    mTracing = false;
}

QCoro::Task<QString> FrmTrace2::GetCommandOutput(QString program, QStringList arguments)
{
    QPointer self(this);
    QByteArray shown;
    auto showSoFar = [this, self, &shown](const QByteArray& chunk) {
        // Show the trace as it comes; the finished text replaces it.
        if (!self)
            return;
        shown += chunk;
        txtNS->setPlainText(QString::fromLocal8Bit(shown));
    };
    const ProcessOutput result = co_await platform().process->run(program, arguments, outputLimit, this, showSoFar);
    if (!self)
        co_return QString();

    QString text = QString::fromLocal8Bit(result.output);
    if (result.startError)
        text = QStringLiteral("Error: CreateProcess failed. %1").arg(result.startError);
    Label1->setText(QStringLiteral("Done"));
    co_await yieldToEventLoop();
    co_return text;
}

void FrmTrace2::Close_Click()
{
    Procedure proc(QStringLiteral("Close_Click"), Procedure::ReportErrors, &dialogs());
    proc.step([this] { closeWindow(); });
}

void FrmTrace2::Timer1_Timer()
{
    TraceRT2->setEnabled(!Host->text().isEmpty());
}
