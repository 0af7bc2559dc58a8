#include "icmp/frmipscan.h"

#include "core/leadingnumber.h"
#include "core/procedure.h"
#include "core/yieldtoeventloop.h"
#include "icmp/echoservice.h"
#include "icmp/echostatustext.h"
#include "icmp/echosweep.h"
#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "ui/mainwindowaccess.h"
#include "core/runguard.h"
#include "ui/windowframe.h"

#include <QCloseEvent>
#include <QPointer>

#include <algorithm>

namespace {

const QSize designedSize(330, 470);

const QString beginCaption = QStringLiteral("Begin Scan");
const QString stopCaption = QStringLiteral("Stop Scan");

// An octet as the boxes take it: decimal digits worth 0 to 255.
std::optional<int> octetValue(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0 || value > 255)
        return std::nullopt;
    return value;
}

} // namespace

FrmIpScan::FrmIpScan(ToolRegistry& tools)
    : ToolWindow(tools, ImageList3::icon(20), designedSize)
{
    // Before the form: the frames' caption style fixes their fonts when it
    // is applied.
    setFont(timesFont());
    setupUi(this);
    for (int i = 0; i < 3; ++i) {
        txtip2(i)->setReadOnly(true);
        txtip2(i)->setFocusPolicy(Qt::ClickFocus);
    }
    startField->setOctets({QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"), QStringLiteral("1")});
    endField->setOctets({QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"), QStringLiteral("255")});
    mEcho = new EchoService(EchoProfile::scanner(), platform(), &dialogs(), this);

    connect(startField, &OctetBox::octetChanged, this, &FrmIpScan::txtip_Change);
    connect(startField, &OctetBox::advanceRequested, this, [this](int index) { txtip_KeyPress(index); });
    connect(endField, &OctetBox::octetChanged, this, &FrmIpScan::txtip2_Change);
    // Enter in the end box starts the scan, as anywhere else in the window.
    connect(endField, &OctetBox::advanceRequested, this, [this](int, int key) {
        if (key != '.')
            pressMainButton();
    });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
}

void FrmIpScan::Form_Load()
{
    fixWindowBorder(*this, designedSize);
    StopFlag = 0;
    mEcho->vbWSAStartup();
    mEcho->vbWSACleanup();
    const MainWindowAccess* main = tools().mainWindow();
    const QStringList parts = main ? main->statusPanelText(3).split(u'.') : QStringList();
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        txtip(i)->setText(parts[i]);
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        txtip2(i)->setText(parts[i]);
    txtip2(3)->setText(QStringLiteral("255"));
}

bool FrmIpScan::rangeMessage(QLineEdit* box)
{
    if (octetValue(box->text()))
        return true;
    dialogs().messageBox(QStringLiteral("Number must be between 0 - 255.\rPlease re-enter number."),
                         QStringLiteral("Error"), MessageIcon::Information, MessageButtons::Ok);
    box->selectAll();
    return false;
}

void FrmIpScan::txtip_Change(int index)
{
    QLineEdit* box = txtip(index);
    // Asked before the message: the focus comes back to the window only
    // after the message box has gone, and the move on does not depend on
    // whether the message was shown.
    const bool typedHere = box->hasFocus();
    rangeMessage(box);
    if (box->text().size() == 3 && typedHere)
        txtip((index + 1) % 4)->setFocus();
    for (int i = 0; i < 3; ++i)
        txtip2(i)->setText(txtip(i)->text());
}

void FrmIpScan::txtip_KeyPress(int index)
{
    txtip((index + 1) % 4)->setFocus();
}

void FrmIpScan::txtip2_Change(int index)
{
    // The first three follow the start address and were checked there.
    if (index == 3)
        rangeMessage(txtip2(3));
}

QString FrmIpScan::scanAddress(int last) const
{
    return txtip(0)->text() + u'.' + txtip(1)->text() + u'.' + txtip(2)->text() + u'.' + QString::number(last);
}

void FrmIpScan::showIdle()
{
    Command4->setText(beginCaption);
    Command5->setEnabled(true);
}

void FrmIpScan::abandonSweep()
{
    // Later, not now: a wait on one of its probes may be what called here.
    if (mSweep)
        mSweep->deleteLater();
    mSweep = nullptr;
    mProbes.clear();
}

SweepProbe* FrmIpScan::probeFor(const QString& address)
{
    if (SweepProbe* probe = mProbes.value(address))
        return probe;
    // Only a dotted address is ever sent: a box holding a word is no name
    // to look up.
    if (!mSweep || !Ipv4Address::parse(address))
        return nullptr;
    SweepProbe* probe = mSweep->queue(address, Check1->isChecked());
    mProbes.insert(address, probe);
    return probe;
}

void FrmIpScan::sendAhead()
{
    const QString prefix = txtip(0)->text() + u'.' + txtip(1)->text() + u'.' + txtip(2)->text();
    if (prefix != mSweptPrefix)
        return;
    const int last = std::min(255, int(LeadingNumber(txtip2(3)->text())));
    for (int n = int(mLastNumber); n <= last; ++n)
        probeFor(scanAddress(n));
}

QCoro::Task<bool> FrmIpScan::Ping_IP()
{
    QPointer<QObject> self(this);
    const QString address = Text3->text();
    SweepProbe* probe = probeFor(address);
    if (!probe)
        co_return true;
    if (!co_await mSweep->waitForEcho(probe) || !self || StopFlag == -1)
        co_return false;
    const std::optional<EchoReply>& reply = probe->reply;
    if (reply && echoStatusText(reply->status, EchoStatusTexts::Short) == QLatin1String("Success")) {
        auto* node = new QTreeWidgetItem(TreeView1,
                                         {address + QStringLiteral(" - (") + QString::number(reply->roundTripTime)
                                          + QStringLiteral(" ms)")});
        node->setData(0, Qt::UserRole, address);
        mNodes << node;
        Label8->setText(QString::number(LeadingNumber(Label8->text()) + 1));
    }
    co_return true;
}

QCoro::Task<bool> FrmIpScan::Resolve_IP()
{
    QPointer<QObject> self(this);
    const QString address = Text3->text();
    QString name;
    if (SweepProbe* probe = probeFor(address)) {
        if (!co_await mSweep->waitForName(probe) || !self || StopFlag == -1)
            co_return false;
        name = probe->name;
    }
    const auto node = std::find_if(mNodes.cbegin(), mNodes.cend(), [&](QTreeWidgetItem* item) {
        return !item->parent() && item->data(0, Qt::UserRole).toString() == address;
    });
    // An address that did not answer has no node to hold its name.
    if (node != mNodes.cend()) {
        mNodes << new QTreeWidgetItem(*node, {name.isEmpty() ? QStringLiteral("Unable To Resolve") : name});
    }
    if (mNodes.size() >= 2) {
        QTreeWidgetItem* shown = mNodes[mNodes.size() - 2];
        shown->setExpanded(true);
        TreeView1->scrollToItem(shown);
    }
    co_return true;
}

QCoro::Task<> FrmIpScan::Command4_Click()
{
    QPointer<QObject> self(this);
    const int start = octetValue(txtip(3)->text()).value_or(0);
    const int end = octetValue(txtip2(3)->text()).value_or(0);
    co_await yieldToEventLoop();
    if (!self)
        co_return;

    // A box the scan reads that holds no octet would make addresses that
    // are none; the start boxes were announced as they were typed.
    for (QLineEdit* box : {txtip(0), txtip(1), txtip(2), txtip(3), txtip2(3)}) {
        if (!octetValue(box->text())) {
            rangeMessage(box);
            box->setFocus();
            box->selectAll();
            co_return;
        }
    }
    if (end < start) {
        dialogs().messageBox(QStringLiteral("Starting IP Address Can't Be Greater Than Ending Address"),
                             Dialogs::applicationTitle(), MessageIcon::None, MessageButtons::Ok);
        txtip2(3)->setFocus();
        txtip2(3)->selectAll();
        co_await yieldToEventLoop();
        co_return;
    }
    co_await yieldToEventLoop();
    if (!self)
        co_return;
    ProgressBar1->setMaximum(end - start + 1);
    ProgressBar1->setMinimum(0);
    ProgressBar1->setValue(0);
    co_await yieldToEventLoop();
    if (!self)
        co_return;

    if (Command4->text() == stopCaption) {
        StopFlag = -1;
        showIdle();
        // Whatever is still out is dropped; the scan notices at once.
        abandonSweep();
        co_return;
    }
    if (mRunning)
        co_return;

    RunGuard run(this, mRunning, [this] {
        abandonSweep();
        showIdle();
    });
    // A stop that came after the last address of the previous scan found
    // no pass to end; it must not end this one.
    StopFlag = 0;
    Command5->setEnabled(false);
    Command4->setText(stopCaption);
    if (!co_await run.yield())
        co_return;
    TreeView1->clear();
    mNodes.clear();
    if (!co_await run.yield())
        co_return;
    Label8->setText(QStringLiteral("0"));
    if (!co_await run.yield() || !co_await run.yield())
        co_return;
    mLastNumber = LeadingNumber(txtip(3)->text());
    if (!co_await run.yield())
        co_return;
    Text3->setText(scanAddress(int(mLastNumber)));

    mEcho->startRun();
    mEcho->vbWSAStartup();
    mEcho->vbIcmpCreateFile();
    mSweep = new EchoSweep(platform(), mEcho->run().EchoData, this);
    mSweptPrefix = txtip(0)->text() + u'.' + txtip(1)->text() + u'.' + txtip(2)->text();

    // Read on every pass: a new end takes effect at once. An end past 255
    // (typed during the scan, after its message) ends at 255.
    const auto stopped = [this] {
        if (StopFlag != -1)
            return false;
        StopFlag = 0;
        return true;
    };
    while (mLastNumber <= std::min(255.0, LeadingNumber(txtip2(3)->text()))) {
        if (stopped())
            break;
        sendAhead();
        const bool pinged = co_await Ping_IP();
        if (!run.alive())
            co_return;
        if (!pinged || stopped())
            break;
        if (!co_await run.yield() || stopped())
            break;
        if (Check1->isChecked()) {
            const bool resolved = co_await Resolve_IP();
            if (!run.alive())
                co_return;
            if (!resolved || stopped())
                break;
            if (!co_await run.yield() || stopped())
                break;
        }
        if (!co_await run.yield() || stopped())
            break;
        ProgressBar1->setValue(std::min(ProgressBar1->maximum(), ProgressBar1->value() + 1));
        ++mLastNumber;
        if (!co_await run.yield() || stopped())
            break;
        Text3->setText(scanAddress(int(mLastNumber)));
        if (!co_await run.yield())
            break;
    }
    if (!run.alive())
        co_return;
    StopFlag = 0;
    mEcho->vbIcmpCloseHandle();
    mEcho->vbWSACleanup();
    Text3->setText(QStringLiteral("Done"));
}

QCoro::Task<> FrmIpScan::Command5_Click()
{
    QPointer<QObject> self(this);
    co_await yieldToEventLoop();
    if (self)
        closeWindow();
}

void FrmIpScan::closeEvent(QCloseEvent* event)
{
    // Refused, without a word, while a scan runs.
    if (Command4->text() == stopCaption)
        event->ignore();
    else
        event->accept();
}
