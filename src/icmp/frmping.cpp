#include "icmp/frmping.h"

#include "ui/dialogs.h"
#include "icmp/echoservice.h"
#include "ui/imagelists.h"
#include "core/leadingnumber.h"
#include "core/numberformat.h"
#include "platform/resolver.h"
#include "core/yieldtoeventloop.h"
#include "ui/windowframe.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>


namespace {

const QSize designedSize(345, 330);

const QString pingCaption = QStringLiteral("Ping");
const QString stopCaption = QStringLiteral("Stop");

QLineEdit* centredBox(const QString& name, const QString& text, QWidget* parent)
{
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

QLabel* caption(const QString& name, const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

} // namespace

FrmPing::FrmPing(ToolRegistry& tools)
    : ToolWindow(tools, ImageList3::icon(4), designedSize)
{
    setObjectName(QStringLiteral("FrmPing"));
    setWindowTitle(QStringLiteral("Ping"));
    setFont(timesFont());

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);

    Host = centredBox(QStringLiteral("Host"), QStringLiteral("127.0.0.1"), Frame1);
    Host->setMinimumWidth(130);
    lblIpHost = caption(QStringLiteral("lblIpHost"), QStringLiteral("Ip/Host:"), Host, Frame1);
    lblPingTimes = centredBox(QStringLiteral("lblPingTimes"), QStringLiteral("4"), Frame1);
    lblPings = caption(QStringLiteral("lblPings"), QStringLiteral("Ping(s):"), lblPingTimes, Frame1);
    lblPacketSize = centredBox(QStringLiteral("lblPacketSize"), QStringLiteral("32"), Frame1);
    lblPacket = caption(QStringLiteral("lblPacket"), QStringLiteral("Packet:"), lblPacketSize, Frame1);
    for (QLineEdit* box : {lblPingTimes, lblPacketSize})
        box->setFixedWidth(52);

    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);

    cmdPing = new QPushButton(pingCaption, Frame1);
    cmdPing->setObjectName(QStringLiteral("cmdPing"));
    cmdPing->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("Close"), Frame1);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPing);
    buttons->addWidget(cmdClose);

    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(lblIpHost, 0, 0);
    grid->addWidget(Host, 1, 0);
    grid->addLayout(buttons, 2, 0);
    grid->addWidget(lblPings, 0, 1);
    grid->addWidget(lblPingTimes, 0, 2);
    grid->addWidget(lblPacket, 1, 1);
    grid->addWidget(lblPacketSize, 1, 2);
    grid->addWidget(Image1, 0, 3, 3, 1);
    grid->setHorizontalSpacing(10);
    Frame1->setFixedSize(Frame1->sizeHint());

    txtStatus = new QPlainTextEdit(this);
    txtStatus->setObjectName(QStringLiteral("txtStatus"));
    txtStatus->setAccessibleName(QStringLiteral("Status"));
    txtStatus->setReadOnly(true);
    txtStatus->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtStatus->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // The frame keeps its size, centred at the top; the status box takes the
    // rest of the window.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1, 0, Qt::AlignHCenter);
    layout->addWidget(txtStatus, 1);
    layout->setContentsMargins(6, 6, 6, 6);

    setTabOrder(Host, lblPingTimes);
    setTabOrder(lblPingTimes, lblPacketSize);
    setTabOrder(lblPacketSize, cmdPing);
    setTabOrder(cmdPing, cmdClose);
    setTabOrder(cmdClose, txtStatus);

    for (QLineEdit* box : {Host, lblPingTimes, lblPacketSize})
        box->installEventFilter(this);

    EchoService::Actions actions;
    actions.hostText = [this] { return Host->text(); };
    actions.setHostText = [this](const QString& text) { Host->setText(text); };
    actions.showStartupMessage = [this](const QString& text) { txtStatus->setPlainText(text); };
    actions.showLookupMessage = actions.showStartupMessage;
    actions.noReply = [this] { appendStatus(QStringLiteral(" Request Timeout\r\n")); };
    actions.success = [this] {
        const EchoReply& reply = mEcho->Reply;
        TotalTime += qint32(reply.roundTripTime);
        ++mSuccessCount;
        appendStatus(QStringLiteral(" Reply from %1: Bytes = %2 RTT = %3ms TTL = %4\r\n")
                         .arg(mEcho->ReplyAddress)
                         .arg(reply.dataSize)
                         .arg(reply.roundTripTime)
                         .arg(reply.ttl));
    };
    // Ends with a line break so that the next answer starts a line of its own.
    actions.otherStatus = [this] { appendStatus(mEcho->StatusText + QStringLiteral("\r\n")); };
    mEcho = new EchoService(EchoService::Column::Ping, platform(), &dialogs(), std::move(actions), this);

    connect(cmdPing, &QPushButton::clicked, this, [this] { cmdPing_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

void FrmPing::Form_Load()
{
    Procedure proc(QStringLiteral("Form_Load"), Procedure::ReportErrors, &dialogs());
    proc.step([&] { Image1->setPixmap(windowIcon().pixmap(32, 32)); });
    proc.step([&] { StopFlag = 0; });
    // The sockets layer of Linux needs no start for the program; the check
    // below still runs the family's own start and release once.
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

void FrmPing::showIdle()
{
    cmdPing->setText(pingCaption);
    cmdClose->setEnabled(true);
}

QCoro::Task<> FrmPing::cmdPing_Click()
{
    QPointer self(this);
    Procedure proc(QStringLiteral("cmdPing_Click"), Procedure::IgnoreErrors);

    if (Host->text().isEmpty()) {
        dialogs().messageBox(QStringLiteral("Please Enter A Ip/Host To Ping."), Dialogs::applicationTitle(),
                             MessageIcon::Information, MessageButtons::Ok);
        co_return;
    }
    if (cmdPing->text() == stopCaption) {
        StopFlag = -1;
        showIdle();
        // The run ends when its request returns; a new run waits for that.
        cmdPing->setEnabled(false);
        co_return;
    }
    if (mRunning)
        co_return;

    mRunning = true;
    // A stop that came during the last request of the previous run found no
    // further pass to end; it must not end this run.
    StopFlag = 0;
    cmdPing->setText(stopCaption);
    cmdClose->setEnabled(false);

    HostLookup found;
    co_await proc.step([&]() -> QCoro::Task<> { found = co_await platform().resolver->lookupHost(Host->text()); });
    if (!self)
        co_return;
    if (found.addresses.isEmpty()) {
        txtStatus->setPlainText(QStringLiteral("Unable To Resolve Host"));
        showIdle();
        mRunning = false;
        co_return;
    }

    proc.step([&] {
        TotalTime = 0;
        mSuccessCount = 0;
        mEcho->ReplyCount = 0;
    });
    proc.step([&] { txtStatus->clear(); });
    proc.step([&] {
        const double size = roundHalfEven(LeadingNumber(lblPacketSize->text()));
        if (size < 0)
            throw RuntimeError(RuntimeError::InvalidProcedureCall);
        // Longer data only ever fails with Overflow when it is sent, so no
        // more of it is built than that takes.
        mEcho->EchoData = QByteArray(qsizetype(std::min(size, double(EchoService::MaxDataLength + 1))), ' ');
    });
    proc.step([&] { mEcho->vbWSAStartup(); });
    co_await proc.step([&]() -> QCoro::Task<> { co_await mEcho->vbGetHostByName(); });
    if (!self)
        co_return;
    proc.step([&] { mEcho->vbIcmpCreateFile(); });
    proc.step([&] { mEcho->Ttl = 255; });

    const double passes = LeadingNumber(lblPingTimes->text());
    for (double pass = 1; pass <= passes; ++pass) {
        if (mEcho->FailureFlag == 1) {
            mEcho->FailureFlag = 0;
            break;
        }
        if (StopFlag == -1) {
            StopFlag = 0;
            mEcho->vbIcmpCloseHandle();
            mEcho->vbWSACleanup();
            cmdPing->setEnabled(true);
            mRunning = false;
            co_return;
        }
        co_await proc.step([&]() -> QCoro::Task<> { co_await mEcho->vbIcmpSendEcho(); });
        if (!self)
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
    showIdle();
    cmdPing->setEnabled(true);
    mRunning = false;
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

QCoro::Task<> FrmPing::Host_KeyDown(int keyCode)
{
    QPointer self(this);
    if (keyCode != Qt::Key_Return && keyCode != Qt::Key_Enter)
        co_return;
    // The run goes on by itself; only its start belongs to this key press.
    cmdPing_Click();
    co_await yieldToEventLoop();
    if (!self)
        co_return;
}

void FrmPing::Host_LostFocus()
{
    Host->setText(Host->text().remove(QLatin1Char(' ')));
}

void FrmPing::lblPingTimes_LostFocus()
{
    lblPingTimes->setText(lblPingTimes->text().remove(QLatin1Char(' ')));
}

void FrmPing::lblPacketSize_LostFocus()
{
    lblPacketSize->setText(lblPacketSize->text().remove(QLatin1Char(' ')));
}

bool FrmPing::eventFilter(QObject* watched, QEvent* event)
{
    // Switching to another window is no loss of focus within this one.
    if (event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        if (watched == Host)
            Host_LostFocus();
        else if (watched == lblPingTimes)
            lblPingTimes_LostFocus();
        else if (watched == lblPacketSize)
            lblPacketSize_LostFocus();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in any box presses the default button once.
            if (watched == Host)
                Host_KeyDown(key);
            else
                cmdPing_Click();
            return true;
        }
    }
    return ToolWindow::eventFilter(watched, event);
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
