#include "icmp/frmping.h"

#include "ui/dialogs.h"
#include "icmp/echoservice.h"
#include "ui/imagelists.h"
#include "core/leadingnumber.h"
#include "core/numberformat.h"
#include "platform/resolver/resolver.h"
#include "core/yieldtoeventloop.h"
#include "ui/blankremover.h"
#include "core/runguard.h"
#include "ui/windowframe.h"

#include <QCloseEvent>
#include <QPointer>

namespace {

const QSize designedSize(345, 330);

const QString pingCaption = QStringLiteral("Ping");
const QString stopCaption = QStringLiteral("Stop");

} // namespace

FrmPing::FrmPing(ToolRegistry& tools)
    : ToolWindow(tools, ImageList3::icon(4), designedSize)
{
    setupUi(this);
    setFont(timesFont());
    BlankRemover::watch({Host, lblPingTimes, lblPacketSize});

    mEcho = new EchoService(EchoProfile::ping(), platform(), &dialogs(), this);

    connect(cmdPing, &QPushButton::clicked, this, [this] { cmdPing_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

void FrmPing::Form_Load()
{
    Procedure proc(QStringLiteral("Form_Load"), Procedure::ReportErrors, &dialogs());
    proc.step([&] { Image1->setPixmap(windowIcon().pixmap(32, 32)); });
    proc.step([&] { StopFlag = 0; });
    proc.step([&] { mEcho->vbWSAStartup(); });
    proc.step([&] { mEcho->vbWSACleanup(); });
}

void FrmPing::appendStatus(const QString& text)
{
    QTextCursor cursor = txtStatus->textCursor();
    cursor.movePosition(QTextCursor::End);
    // The box keeps its lines apart by paragraphs; CR LF is how the output
    // is written.
    cursor.insertText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    txtStatus->setTextCursor(cursor);
    txtStatus->ensureCursorVisible();
}

void FrmPing::replyArrived()
{
    const EchoRun& run = mEcho->run();
    TotalTime += qint32(run.Reply.roundTripTime);
    ++mSuccessCount;
    appendStatus(QStringLiteral(" Reply from %1: Bytes = %2 RTT = %3ms TTL = %4\r\n")
                     .arg(run.ReplyAddress)
                     .arg(run.Reply.dataSize)
                     .arg(run.Reply.roundTripTime)
                     .arg(run.Reply.ttl));
}

QCoro::Task<> FrmPing::getHostByName()
{
    QPointer self(this);
    Host->setText(EchoService::hostOf(Host->text()));
    const Result<Ipv4Address, QString> host = co_await mEcho->vbGetHostByName(Host->text());
    if (self && !host && !host.error().isEmpty())
        txtStatus->setPlainText(host.error());
}

QCoro::Task<> FrmPing::sendEcho()
{
    QPointer self(this);
    const EchoAnswer answer = co_await mEcho->vbIcmpSendEcho();
    // None also when the window went during the request.
    if (self && answer != EchoAnswer::None)
        showAnswer(answer);
}

void FrmPing::showAnswer(EchoAnswer answer)
{
    switch (answer) {
    case EchoAnswer::NoReply:
        appendStatus(QStringLiteral(" Request Timeout\r\n"));
        break;
    case EchoAnswer::Success:
        replyArrived();
        break;
    case EchoAnswer::OtherStatus:
        // Ends with a line break so that the next answer starts a line of
        // its own.
        appendStatus(mEcho->run().StatusText + QStringLiteral("\r\n"));
        break;
    case EchoAnswer::EmptyStatus:
    case EchoAnswer::None:
        break;
    }
}

void FrmPing::showIdle()
{
    cmdPing->setText(pingCaption);
    cmdClose->setEnabled(true);
}

QCoro::Task<> FrmPing::cmdPing_Click()
{
    Procedure proc(QStringLiteral("cmdPing_Click"), Procedure::IgnoreErrors);

    if (Host->text().isEmpty()) {
        dialogs().messageBox(QStringLiteral("Please Enter A Ip/Host To Ping."), Dialogs::applicationTitle(),
                             MessageIcon::Information, MessageButtons::Ok);
        co_return;
    }
    if (cmdPing->text() == stopCaption) {
        StopFlag = -1;
        showIdle();
        // The run ends when its look-up or request returns; a new run waits
        // for that, and the end of the run enables the button again.
        cmdPing->setEnabled(false);
        co_return;
    }
    if (mRunning)
        co_return;

    RunGuard run(this, mRunning, [this] {
        showIdle();
        cmdPing->setEnabled(true);
    });
    // A stop that came during the last request of the previous run found no
    // further pass to end; it must not end this run.
    StopFlag = 0;
    cmdPing->setText(stopCaption);
    cmdClose->setEnabled(false);

    HostLookup found = Failure{LookupError::HostNotFound};
    co_await proc.step([&]() -> QCoro::Task<> { found = co_await platform().resolver->lookupHost(Host->text()); });
    if (!run.alive())
        co_return;
    if (!found) {
        txtStatus->setPlainText(QStringLiteral("Unable To Resolve Host"));
        co_return;
    }

    EchoRun& echo = mEcho->startRun();
    proc.step([&] {
        TotalTime = 0;
        mSuccessCount = 0;
    });
    proc.step([&] { txtStatus->clear(); });
    proc.step([&] {
        const double size = roundHalfEven(LeadingNumber(lblPacketSize->text()));
        if (size < 0)
            throw RuntimeError(RuntimeError::InvalidProcedureCall);
        // Longer data only ever fails with Overflow when it is sent, so no
        // more of it is built than that takes.
        echo.EchoData = QByteArray(qsizetype(std::min(size, double(EchoService::MaxDataLength + 1))), ' ');
    });
    proc.step([&] { mEcho->vbWSAStartup(); });
    co_await proc.step([&]() -> QCoro::Task<> { co_await getHostByName(); });
    if (!run.alive())
        co_return;
    proc.step([&] { mEcho->vbIcmpCreateFile(); });
    proc.step([&] { echo.Ttl = 255; });

    const double passes = LeadingNumber(lblPingTimes->text());
    for (double pass = 1; pass <= passes; ++pass) {
        if (echo.FailureFlag == 1) {
            echo.FailureFlag = 0;
            break;
        }
        if (StopFlag == -1) {
            StopFlag = 0;
            mEcho->vbIcmpCloseHandle();
            mEcho->vbWSACleanup();
            co_return;
        }
        co_await proc.step([&]() -> QCoro::Task<> { co_await sendEcho(); });
        if (!run.alive())
            co_return;
    }

    proc.step([&] { mEcho->vbIcmpCloseHandle(); });
    proc.step([&] { mEcho->vbWSACleanup(); });
    proc.step([&] {
        if (mSuccessCount == 0)
            throw RuntimeError(RuntimeError::DivisionByZero);
        TotalTime = qint32(roundHalfEven(double(TotalTime) / mSuccessCount));
    });
    appendStatus(QStringLiteral("\r\n Average Speed: %1.").arg(TotalTime));
}

QCoro::Task<> FrmPing::cmdClose_Click()
{
    QPointer self(this);
    StopFlag = -1;
    co_await yieldToEventLoop();
    if (!self)
        co_return;
    co_await yieldToEventLoop();
    if (!self)
        co_return;
    closeWindow();
}

void FrmPing::Form_QueryUnload(QCloseEvent* event)
{
    if (cmdPing->text() == stopCaption)
        event->ignore();
    else
        event->accept();
}

void FrmPing::closeEvent(QCloseEvent* event)
{
    Procedure proc(QStringLiteral("Form_QueryUnload"), Procedure::ReportErrors, &dialogs());
    proc.step([&] { Form_QueryUnload(event); });
}
