#include "icmp/frmtrace.h"

#include "core/ipv4address.h"
#include "core/numberformat.h"
#include "core/yieldtoeventloop.h"
#include "icmp/echoservice.h"
#include "icmp/hostentry.h"
#include "platform/resolver/resolver.h"
#include "ui/blankremover.h"
#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "ui/portscantarget.h"
#include "ui/reportwindow.h"
#include "ui/rowopener.h"
#include "core/runguard.h"
#include "ui/windowframe.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QPointer>
#include <QStyle>
#include <QTimer>

namespace {

const QSize designedSize(560, 380);

const QString successText = QStringLiteral("Success");
const QString timedOutText = QStringLiteral("Requested Timed Out");
const QString unresolvedText = QStringLiteral("Unable To Resolve");
// The longest text the "IP" column shows.
const QString longestStatusText = QStringLiteral("Destination Host Not Reachable");

} // namespace

FrmTrace::FrmTrace(ToolRegistry& tools)
    : ToolWindow(tools, ImageList3::icon(9), designedSize)
{
    setupUi(this);
    Frame1->setFont(timesFont());
    fitColumns();
    BlankRemover::watch({Host});
    openRowsWith(ListView1, [this] { ListView1_DblClick(); });

    mEcho = new EchoService(EchoProfile::trace(), platform(), &dialogs(), this);

    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, &FrmTrace::Timer1_Timer);
    Timer1->start(100);
    Timer1_Timer();

    connect(TraceRT2, &QPushButton::clicked, this, [this] { TraceRT2_Click(); });
    connect(Close, &QPushButton::clicked, this, &FrmTrace::Close_Click);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void FrmTrace::fitColumns()
{
    QHeaderView* header = ListView1->header();
    const QFontMetrics metrics(ListView1->font());
    // Room for the cell's margins on both sides of the text.
    const int padding = 2 * ListView1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListView1) + 12;
    header->resizeSection(HopColumn, 60);
    header->resizeSection(IpColumn, metrics.horizontalAdvance(longestStatusText) + padding);
    header->resizeSection(TimeColumn, 80);
    // The other columns keep their widths; "Host" takes what they leave.
    header->setSectionResizeMode(HostColumn, QHeaderView::Stretch);
}

void FrmTrace::Form_Load()
{
    Procedure proc(QStringLiteral("Form_Load"), Procedure::ReportErrors, &dialogs());
    proc.step([&] { Image1->setPixmap(windowIcon().pixmap(32, 32)); });
    proc.step([&] { mEcho->vbWSAStartup(); });
    proc.step([&] { mEcho->vbWSACleanup(); });
}

void FrmTrace::clearHops()
{
    // A resolve or a save still walking the old rows ends at its next wait;
    // the new rows are free for the next one.
    ++mListGeneration;
    ListView1->clear();
}

QCoro::Task<> FrmTrace::TraceRT2_Click()
{
    // One trace at a time: a second one would share this window's echo state.
    if (mTracing)
        co_return;
    Procedure proc(QStringLiteral("TraceRT2_Click"), Procedure::ReportErrors, &dialogs());

    if (!hostEntered(Host, dialogs()))
        co_return;

    // A trace left because the host box was emptied keeps Resolve disabled.
    bool hostEmptied = false;
    RunGuard run(this, mTracing, [this, &hostEmptied] {
        if (hostEmptied)
            return;
        Command1->setEnabled(true);
        Command2->setEnabled(true);
    });

    EchoRun& echo = mEcho->startRun();
    proc.step([&] {
        Command1->setEnabled(false);
        Command2->setEnabled(false);
        // Nothing of the last trace may stand beside the new one's rows.
        IP->clear();
        Label1->clear();
        clearHops();
    });
    proc.step([&] { mEcho->vbWSAStartup(); });
    proc.step([&] { mEcho->vbWSACleanup(); });

    bool resolved = false;
    co_await proc.step([&]() -> QCoro::Task<> { resolved = co_await getHostByName(); });
    if (!run.alive())
        co_return;
    // Without an address there is nothing to trace: not the last target, and
    // not 0.0.0.0, which is this machine.
    if (!resolved)
        co_return;
    proc.step([&] { IP->setText(echo.ResolvedIP); });

    proc.step([&] { mEcho->vbIcmpCreateFile(); });
    // No right to send echo requests (already reported): every probe would
    // come back as a time-out.
    if (!echo.EchoHandle)
        co_return;
    proc.step([&] { Label1->setText(QStringLiteral("Tracing Route To ") + IP->text()); });

    // One probe per pass, its TTL one above the last whether or not that one
    // was answered: row n is the router n hops away.
    for (int ttl = 1; ttl <= MaxTtl; ++ttl) {
        if (Host->text().isEmpty()) {
            Host->setFocus();
            mEcho->vbIcmpCloseHandle();
            hostEmptied = true;
            co_return;
        }
        if (echo.StatusFlag == 1) {
            echo.StatusFlag = 0;
            break;
        }
        echo.Ttl = std::uint8_t(ttl);
        if (!co_await run.yield())
            co_return;
        co_await sendProbe();
        if (!run.alive() || !co_await run.yield())
            co_return;
        if (echo.ReplyAddress == IP->text()) {
            Label1->setText(QStringLiteral("Trace Route has Completed"));
            break;
        }
    }

    proc.step([&] { mEcho->vbIcmpCloseHandle(); });
    proc.step([&] { mEcho->vbWSAStartup(); });
    proc.step([&] { mEcho->vbWSACleanup(); });
    for (int i = 0; i < 2; ++i) {
        if (!co_await run.yield())
            co_return;
    }
    run.finish();
    if (Check1->isChecked())
        co_await Command1_Click();
}

QCoro::Task<bool> FrmTrace::getHostByName()
{
    QPointer self(this);
    Host->setText(EchoService::hostOf(Host->text()));
    const Result<Ipv4Address, QString> host = co_await mEcho->vbGetHostByName(Host->text());
    if (self && !host && !host.error().isEmpty())
        dialogs().messageBox(host.error(), QString(), MessageIcon::None, MessageButtons::Ok);
    co_return bool(host);
}

QCoro::Task<> FrmTrace::sendProbe()
{
    QPointer self(this);
    // Every answer is a row, a silent probe's too; None also when the window
    // went during the probe.
    if (co_await mEcho->vbIcmpSendEcho() != EchoAnswer::None && self)
        recordHop();
}

void FrmTrace::recordHop()
{
    if (Host->text().isEmpty()) {
        Host->setFocus();
        return;
    }
    const EchoRun& echo = mEcho->run();
    const QString& status = echo.StatusText;
    QString address;
    if (status.isEmpty()) {
        // Time to live ran out at a router: the row is that router.
        address = echo.ReplyAddress;
    } else if (status == successText) {
        mEcho->vbWSACleanup();
        address = IP->text();
    } else if (status == timedOutText) {
        mEcho->vbWSACleanup();
        address = status;
    } else {
        address = status;
        mEcho->run().StatusFlag = 1;
    }
    auto* row = new QTreeWidgetItem(ListView1, {QStringLiteral(" # ") + formatNumber(echo.ReplyCount, QStringLiteral("00")),
                                                address, QString(), QString::number(echo.Reply.roundTripTime)});
    if (ListView1->topLevelItemCount() == 1)
        ListView1->setCurrentItem(row);
    ListView1->scrollToItem(row);
}

QCoro::Task<> FrmTrace::Command1_Click()
{
    if (mResolving || mTracing || ListView1->topLevelItemCount() == 0)
        co_return;
    Procedure proc(QStringLiteral("Command1_Click"), Procedure::IgnoreErrors);
    RunGuard run(this, mResolving);
    // A trace started meanwhile empties the list and ends the walk.
    const quint64 generation = mListGeneration;
    auto ended = [&] { return !run.alive() || mListGeneration != generation; };

    proc.step([&] { Command2->setEnabled(false); });
    proc.step([&] { mEcho->vbWSAStartup(); });

    QTreeWidgetItem* selected = ListView1->currentItem();
    for (int index = selected ? ListView1->indexOfTopLevelItem(selected) : 0;
         index < ListView1->topLevelItemCount(); ++index) {
        if (Host->text().isEmpty()) {
            Host->setFocus();
            co_return;
        }
        QTreeWidgetItem* row = ListView1->topLevelItem(index);
        ListView1->setCurrentItem(row);
        ListView1->scrollToItem(row);
        co_await yieldToEventLoop();
        if (ended())
            co_return;
        row->setText(HostColumn, QStringLiteral("Working..."));
        co_await yieldToEventLoop();
        if (ended())
            co_return;
        Label1->setText(QStringLiteral("Resolving ") + row->text(IpColumn) + QStringLiteral(" To Host"));
        co_await yieldToEventLoop();
        if (ended())
            co_return;

        QString name;
        if (const auto address = Ipv4Address::parse(row->text(IpColumn).trimmed())) {
            co_await proc.step([&]() -> QCoro::Task<> { name = co_await platform().resolver->lookupAddress(*address); });
            if (ended())
                co_return;
        }
        // The name as the system's 256-byte buffer held it.
        name = name.section(QChar(0), 0, 0).left(256);
        row->setText(HostColumn, name.isEmpty() ? unresolvedText : name);
        co_await yieldToEventLoop();
        if (ended())
            co_return;
    }

    Label1->setText(QStringLiteral("Resolving IP To Host Is Complete."));
    Command2->setEnabled(true);
    mEcho->vbWSACleanup();
}

QCoro::Task<> FrmTrace::Command2_Click()
{
    // Two reports written into one list at once would mix their lines.
    if (mSaving)
        co_return;
    Procedure proc(QStringLiteral("Command2_Click"), Procedure::IgnoreErrors);
    RunGuard run(this, mSaving);
    const quint64 generation = mListGeneration;
    QPointer<ReportWindow> report;
    // The report is written a line at a time with the events of the program
    // in between: this window, the report window or the rows may go.
    auto ended = [&] { return !run.alive() || mListGeneration != generation || !report; };

    proc.step([&] { ListView1->setCurrentItem(ListView1->topLevelItem(0)); });
    proc.step([&] { report = ReportWindow::open(tools(), Tool::FrmSaveTrace,
                                   {QStringLiteral("Save Trace Route"), ImageList3::icon(9),
                                    QStringLiteral("Traced_") + Host->text() + QStringLiteral(".txt")}); });
    co_await yieldToEventLoop();
    if (ended())
        co_return;
    report->clear();
    co_await yieldToEventLoop();
    if (ended())
        co_return;

    report->List_Add(QStringLiteral("Address Traced: ") + Host->text());
    report->List_Add(QString());
    report->List_Add(QStringLiteral("Total Hops: ") + QString::number(ListView1->topLevelItemCount()));
    report->List_Add(QString());

    for (int index = 0; index < ListView1->topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = ListView1->topLevelItem(index);
        ListView1->setCurrentItem(row);
        const QString lines[] = {
            QStringLiteral("Hop: ") + row->text(HopColumn),
            QStringLiteral("\t  IP: ") + row->text(IpColumn),
            QStringLiteral("\t  Host: ") + row->text(HostColumn),
            QStringLiteral("\t  Time (ms): ") + row->text(TimeColumn),
        };
        for (const QString& line : lines) {
            report->List_Add(line);
            co_await yieldToEventLoop();
            if (ended())
                co_return;
        }
    }
}

QCoro::Task<> FrmTrace::ListView1_DblClick()
{
    QTreeWidgetItem* row = ListView1->currentItem();
    if (ListView1->topLevelItemCount() == 0 || !row)
        co_return;
    const QString address = row->text(IpColumn);
    QPointer self(this);
    PortScanTarget* scanner = tools().openAs<PortScanTarget>(Tool::FrmPortScanner);
    if (!scanner)
        co_return;
    co_await scanner->takeTarget(address);
    if (!self)
        co_return;
    tools().OpenToolWindow(Tool::FrmPortScanner);
}

void FrmTrace::Close_Click()
{
    Procedure proc(QStringLiteral("Close_Click"), Procedure::ReportErrors, &dialogs());
    proc.step([this] { closeWindow(); });
}

void FrmTrace::Timer1_Timer()
{
    // On the tick, not on each change of the text: a click on a host of
    // blanks empties the box as the focus leaves it, and the button must
    // still take that click, so that the user is told why nothing is traced.
    TraceRT2->setEnabled(!Host->text().isEmpty());
    // Undoes within 100 ms the disabling by a trace or a resolve once a row
    // exists.
    Command2->setEnabled(ListView1->topLevelItemCount() > 0);
}

void FrmTrace::closeEvent(QCloseEvent* event)
{
    // A running trace or resolve sees the window gone after its next wait and
    // ends there; the request still out is nobody's once its time-out passes.
    Procedure proc(QStringLiteral("Form_Unload"), Procedure::ReportErrors, &dialogs());
    proc.step([&] { mEcho->vbIcmpCloseHandle(); });
    proc.step([&] { mEcho->vbWSACleanup(); });
    event->accept();
}
