#include "icmp/frmtrace.h"

#include "core/ipv4address.h"
#include "core/numberformat.h"
#include "core/yieldtoeventloop.h"
#include "icmp/echoservice.h"
#include "icmp/hostentry.h"
#include "icmp/tracerun.h"
#include "platform/resolver/resolver.h"
#include "core/procedure.h"
#include "ui/blankremover.h"
#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "ui/listexporter.h"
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
    ListExporter::attach(ListView1, dialogs());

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
    if (!hostEntered(Host, dialogs()))
        co_return;

    // A trace left because the host box was emptied keeps Resolve disabled.
    bool hostEmptied = false;
    RunGuard guard(this, mTracing, [this, &hostEmptied] {
        if (hostEmptied)
            return;
        Command1->setEnabled(true);
        Command2->setEnabled(true);
    });
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    // Nothing of the last trace may stand beside the new one's rows.
    IP->clear();
    Label1->clear();
    clearHops();

    TraceRun run(this, *mEcho, Host->text());
    follow(run);
    const TraceEnd end = co_await run.exec();
    hostEmptied = end == TraceEnd::HostEmptied;
    if (end != TraceEnd::Finished)
        co_return;
    guard.finish();
    if (Check1->isChecked())
        co_await Command1_Click();
}

void FrmTrace::follow(TraceRun& run)
{
    connect(Host, &QLineEdit::textChanged, &run, &TraceRun::setHost);
    connect(&run, &TraceRun::lookingUp, Host, &QLineEdit::setText);
    connect(&run, &TraceRun::lookUpFailed, this, [this](const QString& message) {
        dialogs().messageBox(message, QString(), MessageIcon::None, MessageButtons::Ok);
    });
    connect(&run, &TraceRun::resolved, IP, &QLabel::setText);
    connect(&run, &TraceRun::tracing, this,
            [this](const QString& address) { Label1->setText(QStringLiteral("Tracing Route To ") + address); });
    connect(&run, &TraceRun::hopFound, this, &FrmTrace::showHop);
    connect(&run, &TraceRun::targetReached, this,
            [this] { Label1->setText(QStringLiteral("Trace Route has Completed")); });
    connect(&run, &TraceRun::hostMissing, Host, qOverload<>(&QWidget::setFocus));
}

void FrmTrace::showHop(const TraceHop& hop)
{
    auto* row = new QTreeWidgetItem(ListView1, {QStringLiteral(" # ") + formatNumber(hop.number, QStringLiteral("00")),
                                                hop.address, QString(), QString::number(hop.roundTripTime)});
    if (ListView1->topLevelItemCount() == 1)
        ListView1->setCurrentItem(row);
    ListView1->scrollToItem(row);
}

QCoro::Task<bool> FrmTrace::walkGoesOn(const RunGuard& walk, quint64 generation)
{
    co_await yieldToEventLoop();
    // A trace started meanwhile has emptied the list: the walk's rows are
    // gone.
    co_return walk.alive() && mListGeneration == generation;
}

QCoro::Task<> FrmTrace::Command1_Click()
{
    if (mResolving || mTracing || ListView1->topLevelItemCount() == 0)
        co_return;
    RunGuard walk(this, mResolving);
    const quint64 generation = mListGeneration;
    Command2->setEnabled(false);
    mEcho->vbWSAStartup();

    QTreeWidgetItem* selected = ListView1->currentItem();
    for (int index = selected ? ListView1->indexOfTopLevelItem(selected) : 0;
         index < ListView1->topLevelItemCount(); ++index) {
        if (Host->text().isEmpty()) {
            Host->setFocus();
            co_return;
        }
        const bool named = co_await nameHop(ListView1->topLevelItem(index), walk, generation);
        if (!named)
            co_return;
    }

    Label1->setText(QStringLiteral("Resolving IP To Host Is Complete."));
    Command2->setEnabled(true);
    mEcho->vbWSACleanup();
}

QCoro::Task<bool> FrmTrace::nameHop(QTreeWidgetItem* row, const RunGuard& walk, quint64 generation)
{
    ListView1->setCurrentItem(row);
    ListView1->scrollToItem(row);
    if (!co_await walkGoesOn(walk, generation))
        co_return false;
    row->setText(HostColumn, QStringLiteral("Working..."));
    if (!co_await walkGoesOn(walk, generation))
        co_return false;
    Label1->setText(QStringLiteral("Resolving ") + row->text(IpColumn) + QStringLiteral(" To Host"));
    if (!co_await walkGoesOn(walk, generation))
        co_return false;

    QString name;
    if (const auto address = Ipv4Address::parse(row->text(IpColumn).trimmed())) {
        Procedure proc(QStringLiteral("Command1_Click"), Procedure::IgnoreErrors);
        co_await proc.step([&]() -> QCoro::Task<> { name = co_await platform().resolver->lookupAddress(*address); });
        if (!walk.alive() || mListGeneration != generation)
            co_return false;
    }
    // The name as the system's 256-byte buffer held it.
    name = name.section(QChar(0), 0, 0).left(256);
    row->setText(HostColumn, name.isEmpty() ? unresolvedText : name);
    co_return co_await walkGoesOn(walk, generation);
}

QCoro::Task<> FrmTrace::Command2_Click()
{
    // Two reports written into one list at once would mix their lines.
    if (mSaving)
        co_return;
    Procedure proc(QStringLiteral("Command2_Click"), Procedure::IgnoreErrors);
    RunGuard walk(this, mSaving);
    const quint64 generation = mListGeneration;
    QPointer<ReportWindow> report;

    proc.step([&] { ListView1->setCurrentItem(ListView1->topLevelItem(0)); });
    proc.step([&] { report = ReportWindow::open(tools(), Tool::FrmSaveTrace,
                                   {QStringLiteral("Save Trace Route"), ImageList3::icon(9),
                                    QStringLiteral("Traced_") + Host->text() + QStringLiteral(".txt")}); });
    // The report is written a line at a time with the events of the program
    // in between: this window, the report window or the rows may go.
    bool goesOn = co_await walkGoesOn(walk, generation);
    if (!goesOn || !report)
        co_return;
    report->clear();
    goesOn = co_await walkGoesOn(walk, generation);
    if (!goesOn || !report)
        co_return;

    for (const QString& line : {QStringLiteral("Address Traced: ") + Host->text(), QString(),
                                QStringLiteral("Total Hops: ") + QString::number(ListView1->topLevelItemCount()),
                                QString()})
        report->List_Add(line);
    for (int index = 0; index < ListView1->topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = ListView1->topLevelItem(index);
        ListView1->setCurrentItem(row);
        for (const QString& line : reportLines(row)) {
            report->List_Add(line);
            goesOn = co_await walkGoesOn(walk, generation);
            if (!goesOn || !report)
                co_return;
        }
    }
}

QStringList FrmTrace::reportLines(const QTreeWidgetItem* row)
{
    return {
        QStringLiteral("Hop: ") + row->text(HopColumn),
        QStringLiteral("\t  IP: ") + row->text(IpColumn),
        QStringLiteral("\t  Host: ") + row->text(HostColumn),
        QStringLiteral("\t  Time (ms): ") + row->text(TimeColumn),
    };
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
