#include "icmp/frmping.h"

#include "ui/dialogs.h"
#include "icmp/echoservice.h"
#include "icmp/pingrun.h"
#include "ui/imagelists.h"
#include "core/leadingnumber.h"
#include "core/yieldtoeventloop.h"
#include "ui/blankremover.h"
#include "ui/textsaver.h"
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
    TextSaver::attach(txtStatus, dialogs());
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

void FrmPing::showReply(const QString& from, const EchoReply& reply)
{
    appendStatus(QStringLiteral(" Reply from %1: Bytes = %2 RTT = %3ms TTL = %4\r\n")
                     .arg(from)
                     .arg(reply.dataSize)
                     .arg(reply.roundTripTime)
                     .arg(reply.ttl));
}

void FrmPing::showAverage(qint32 milliseconds)
{
    appendStatus(QStringLiteral("\r\n Average Speed: %1.").arg(milliseconds));
}

void FrmPing::showRunning()
{
    cmdPing->setText(stopCaption);
    cmdClose->setEnabled(false);
}

void FrmPing::showIdle()
{
    cmdPing->setText(pingCaption);
    cmdClose->setEnabled(true);
}

void FrmPing::stopRun()
{
    if (mRun)
        mRun->requestStop();
    showIdle();
    cmdPing->setEnabled(false);
}

QCoro::Task<> FrmPing::cmdPing_Click()
{
    if (Host->text().isEmpty()) {
        dialogs().messageBox(QStringLiteral("Please Enter A Ip/Host To Ping."), Dialogs::applicationTitle(),
                             MessageIcon::Information, MessageButtons::Ok);
        co_return;
    }
    if (cmdPing->text() == stopCaption) {
        stopRun();
        co_return;
    }
    if (mRun)
        co_return;

    const PingRequest request{Host->text(), LeadingNumber(lblPingTimes->text()), LeadingNumber(lblPacketSize->text())};
    PingRun run(this, *mEcho, *platform().resolver, request);
    connect(&run, &PingRun::hostUnresolved, this,
            [this] { txtStatus->setPlainText(QStringLiteral("Unable To Resolve Host")); });
    connect(&run, &PingRun::started, txtStatus, &QPlainTextEdit::clear);
    connect(&run, &PingRun::lookingUp, Host, &QLineEdit::setText);
    connect(&run, &PingRun::lookUpFailed, txtStatus, &QPlainTextEdit::setPlainText);
    connect(&run, &PingRun::replied, this, &FrmPing::showReply);
    connect(&run, &PingRun::timedOut, this, [this] { appendStatus(QStringLiteral(" Request Timeout\r\n")); });
    // A status line ends with a line break, so that the next answer starts a
    // line of its own.
    connect(&run, &PingRun::statusReported, this, [this](const QString& text) { appendStatus(text + "\r\n"); });
    connect(&run, &PingRun::averaged, this, &FrmPing::showAverage);
    connect(&run, &PingRun::ended, this, [this] {
        showIdle();
        cmdPing->setEnabled(true);
    });
    mRun = &run;
    showRunning();
    co_await run.exec();
}

QCoro::Task<> FrmPing::cmdClose_Click()
{
    QPointer self(this);
    if (mRun)
        mRun->requestStop();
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
