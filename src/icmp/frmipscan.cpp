#include "icmp/frmipscan.h"

#include "core/leadingnumber.h"
#include "core/yieldtoeventloop.h"
#include "icmp/echoservice.h"
#include "engine/echo/sweeprun.h"
#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "ui/listexporter.h"
#include "ui/mainwindowaccess.h"
#include "ui/windowframe.h"

#include <QCloseEvent>
#include <QPointer>

#include <algorithm>

namespace {

const QSize designedSize(330, 470);

// Where a node keeps its round trip in milliseconds, beside its address.
constexpr int roundTripRole = Qt::UserRole + 1;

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
    connect(txtFilter, &QLineEdit::textChanged, this, &FrmIpScan::filterNodes);
    ListExporter::attach(TreeView1, dialogs(), [this](bool selectedOnly) { return addressRows(selectedOnly); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
}

void FrmIpScan::Form_Load()
{
    fixWindowBorder(*this, designedSize);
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

void FrmIpScan::showIdle()
{
    Command4->setText(beginCaption);
    Command5->setEnabled(true);
}

QString FrmIpScan::prefix() const
{
    return txtip(0)->text() + u'.' + txtip(1)->text() + u'.' + txtip(2)->text();
}

QCoro::Task<bool> FrmIpScan::acceptRange(int start, int end)
{
    QPointer<QObject> self(this);
    co_await yieldToEventLoop();
    if (!self)
        co_return false;
    // A box the scan reads that holds no octet would make addresses that
    // are none; the start boxes were announced as they were typed.
    for (QLineEdit* box : {txtip(0), txtip(1), txtip(2), txtip(3), txtip2(3)}) {
        if (!octetValue(box->text())) {
            rangeMessage(box);
            box->setFocus();
            box->selectAll();
            co_return false;
        }
    }
    if (end < start) {
        dialogs().messageBox(QStringLiteral("Starting IP Address Can't Be Greater Than Ending Address"),
                             Dialogs::applicationTitle(), MessageIcon::None, MessageButtons::Ok);
        txtip2(3)->setFocus();
        txtip2(3)->selectAll();
        co_await yieldToEventLoop();
        co_return false;
    }
    co_await yieldToEventLoop();
    if (!self)
        co_return false;
    ProgressBar1->setMaximum(end - start + 1);
    ProgressBar1->setMinimum(0);
    ProgressBar1->setValue(0);
    co_await yieldToEventLoop();
    co_return bool(self);
}

SweepRequest FrmIpScan::sweepRequest()
{
    return {prefix(), int(LeadingNumber(txtip(3)->text())), LeadingNumber(txtip2(3)->text()), Check1->isChecked(),
            mEcho->startRun().EchoData};
}

void FrmIpScan::connectRun(SweepRun& run)
{
    // The boxes may change during a scan; the sweep takes them at its next
    // pass.
    connect(startField, &OctetBox::octetChanged, &run, [this, &run] {
        run.setPrefix(prefix());
        run.setFirst(int(LeadingNumber(txtip(3)->text())));
    });
    connect(endField, &OctetBox::octetChanged, &run, [this, &run] { run.setLast(LeadingNumber(txtip2(3)->text())); });
    connect(Check1, &QCheckBox::toggled, &run, &SweepRun::setResolveNames);

    connect(&run, &SweepRun::started, this, [this] {
        TreeView1->clear();
        mNodes.clear();
        showFilterCount();
    });
    connect(&run, &SweepRun::opening, this, [this] {
        mEcho->vbWSAStartup();
        mEcho->vbIcmpCreateFile();
    });
    connect(&run, &SweepRun::scanning, Text3, &QLineEdit::setText);
    connect(&run, &SweepRun::replied, this, &FrmIpScan::showReply);
    connect(&run, &SweepRun::foundChanged, this, [this](int found) { Label8->setText(QString::number(found)); });
    connect(&run, &SweepRun::named, this, &FrmIpScan::showName);
    connect(&run, &SweepRun::addressesDone, this,
            [this](int done) { ProgressBar1->setValue(std::min(ProgressBar1->maximum(), done)); });
}

void FrmIpScan::showReply(const QString& address, int roundTripTime)
{
    auto* node = new QTreeWidgetItem(
        TreeView1, {address + QStringLiteral(" - (") + QString::number(roundTripTime) + QStringLiteral(" ms)")});
    node->setData(0, Qt::UserRole, address);
    node->setData(0, roundTripRole, roundTripTime);
    mNodes << node;
    filterNode(node);
    showFilterCount();
}

void FrmIpScan::showName(const QString& address, const QString& name)
{
    const auto node = std::find_if(mNodes.cbegin(), mNodes.cend(), [&](QTreeWidgetItem* item) {
        return !item->parent() && item->data(0, Qt::UserRole).toString() == address;
    });
    // An address that did not answer has no node to hold its name.
    if (node != mNodes.cend()) {
        mNodes << new QTreeWidgetItem(*node, {name.isEmpty() ? QStringLiteral("Unable To Resolve") : name});
        filterNode(*node);
        showFilterCount();
    }
    if (mNodes.size() >= 2) {
        QTreeWidgetItem* shown = mNodes[mNodes.size() - 2];
        shown->setExpanded(true);
        TreeView1->scrollToItem(shown);
    }
}

bool FrmIpScan::filterNode(QTreeWidgetItem* node)
{
    const QString filter = txtFilter->text();
    bool match = filter.isEmpty() || node->text(0).contains(filter, Qt::CaseInsensitive);
    for (int i = 0; !match && i < node->childCount(); ++i)
        match = node->child(i)->text(0).contains(filter, Qt::CaseInsensitive);
    node->setHidden(!match);
    return match;
}

void FrmIpScan::filterNodes()
{
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        filterNode(TreeView1->topLevelItem(i));
    showFilterCount();
}

void FrmIpScan::showFilterCount()
{
    if (txtFilter->text().isEmpty()) {
        lblShowing->clear();
        return;
    }
    const int all = TreeView1->topLevelItemCount();
    int shown = 0;
    for (int i = 0; i < all; ++i)
        shown += TreeView1->topLevelItem(i)->isHidden() ? 0 : 1;
    lblShowing->setText(QStringLiteral("Showing %1 of %2").arg(shown).arg(all));
}

TableText FrmIpScan::addressRows(bool selectedOnly) const
{
    TableText table{{QStringLiteral("IP Address"), QStringLiteral("Reply Time (ms)"), QStringLiteral("Host Name")}, {}};
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = TreeView1->topLevelItem(i);
        if (node->isHidden())
            continue;
        // A selected name stands for its address.
        bool selected = node->isSelected();
        for (int c = 0; c < node->childCount(); ++c)
            selected = selected || node->child(c)->isSelected();
        if (selectedOnly && !selected)
            continue;
        table.rows << QStringList{node->data(0, Qt::UserRole).toString(),
                                  node->data(0, roundTripRole).toString(),
                                  node->childCount() > 0 ? node->child(0)->text(0) : QString()};
    }
    return table;
}

QCoro::Task<> FrmIpScan::Command4_Click()
{
    const int start = octetValue(txtip(3)->text()).value_or(0);
    const int end = octetValue(txtip2(3)->text()).value_or(0);
    if (!co_await acceptRange(start, end))
        co_return;
    if (Command4->text() == stopCaption) {
        showIdle();
        // Whatever is still out is dropped; the sweep notices at once.
        if (mRun)
            mRun->stop();
        co_return;
    }
    if (mRun)
        co_return;

    SweepRun run(this, platform(), sweepRequest());
    connectRun(run);
    mRun = &run;
    Command5->setEnabled(false);
    Command4->setText(stopCaption);
    co_await run.exec();
    if (!run.alive())
        co_return;
    mEcho->vbIcmpCloseHandle();
    mEcho->vbWSACleanup();
    Text3->setText(QStringLiteral("Done"));
    showIdle();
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
