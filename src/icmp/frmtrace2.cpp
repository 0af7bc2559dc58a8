#include "icmp/frmtrace2.h"

#include "core/yieldtoeventloop.h"
#include "icmp/hostentry.h"
#include "platform/platform.h"
#include "platform/process/processrunner.h"
#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "core/runguard.h"
#include "ui/textsaver.h"
#include "ui/windowframe.h"

#include <QHostAddress>
#include <QPointer>
#include <QTimer>

FrmTrace2::FrmTrace2(ToolRegistry& tools)
    : ToolWindow(tools, ImageList3::icon(9), QSize(560, 420))
{
    setupUi(this);
    TextSaver::attach(txtNS, dialogs());
    setFont(timesFont());
    Image1->setPixmap(ImageList3::icon(9).pixmap(32, 32));

    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, &FrmTrace2::Timer1_Timer);
    Timer1->start(100);
    Timer1_Timer();

    connect(TraceRT2, &QPushButton::clicked, this, [this] { TraceRT2_Click(); });
    connect(Close, &QPushButton::clicked, this, &FrmTrace2::Close_Click);
}

QCoro::Task<> FrmTrace2::TraceRT2_Click()
{
    // A trace already running keeps the window; a second press waits for it.
    if (mTracing)
        co_return;
    Procedure proc(QStringLiteral("TraceRT2_Click"), Procedure::ReportErrors, &dialogs());

    if (!hostEntered(Host, dialogs()))
        co_return;

    RunGuard run(this, mTracing);
    Label1->setText(QStringLiteral("Please Wait..."));
    if (!co_await run.yield())
        co_return;
    txtNS->clear();
    if (!co_await run.yield())
        co_return;

    // The host goes after "--", so that a text starting with "-" is traced as
    // a name and never read as an option of the trace program.
    QStringList arguments;
    if (!Check1->isChecked())
        arguments << noLookupSwitch;
    // An IPv6 address is traced over IPv6, said outright; a name or an IPv4
    // address is left to the trace program, which takes IPv4 when a name
    // has both.
    if (QHostAddress(Host->text().trimmed()).protocol() == QAbstractSocket::IPv6Protocol)
        arguments << ipv6Switch;
    arguments << QStringLiteral("--") << Host->text();

    const QString output = co_await GetCommandOutput(traceProgram, arguments);
    if (!run.alive())
        co_return;
    proc.step([&] { txtNS->setPlainText(output); });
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

    // A trace program that cannot resolve or reach the host says why on its
    // error output only: that follows the output, in the same room.
    QString text = QString::fromLocal8Bit((result.output + result.errors).left(outputLimit));
    if (result.startError)
        text = QStringLiteral("Error: CreateProcess failed. %1").arg(result.startError);
    Label1->setText(QStringLiteral("Done"));
    co_await yieldToEventLoop();
    co_return text;
}

void FrmTrace2::Timer1_Timer()
{
    // On the tick, not on each change of the text: a click that comes
    // between the emptying of the box and the next tick is told why nothing
    // is traced.
    TraceRT2->setEnabled(!Host->text().isEmpty());
}

void FrmTrace2::Close_Click()
{
    Procedure proc(QStringLiteral("Close_Click"), Procedure::ReportErrors, &dialogs());
    proc.step([this] { closeWindow(); });
}
