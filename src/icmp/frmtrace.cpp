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
#include "engine/echo/traceroundsrun.h"
#include "ui/windowframe.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QPointer>
#include <QStyle>
#include <QTimer>

namespace {

const QSize designedSize(560, 380);

const QString unresolvedText = QStringLiteral("Unable To Resolve");
// The longest text the "IP" column shows.
const QString longestStatusText = QStringLiteral("Destination Host Not Reachable");

const QString traceCaption = QStringLiteral("Trace Route");
const QString stopCaption = QStringLiteral("Stop");

// The statistics columns' headers, from the loss on.
const QStringList statisticsHeaders{QStringLiteral("Loss %"), QStringLiteral("Sent"), QStringLiteral("Last"),
                                    QStringLiteral("Avg"),    QStringLiteral("Best"), QStringLiteral("Worst"),
                                    QStringLiteral("StDev")};

QString milliseconds(std::optional<std::uint32_t> value)
{
    return value ? QString::number(*value) : QString();
}

QString milliseconds(std::optional<double> value)
{
    return value ? QString::number(*value, 'f', 1) : QString();
}

} // namespace

FrmTrace::FrmTrace(ToolRegistry& tools)
    : ToolWindow(tools, ImageList3::icon(9), designedSize)
{
    setupUi(this);
    Frame1->setFont(timesFont());
    ListView1->setColumnCount(ColumnCount);
    for (int column = LossColumn; column < ColumnCount; ++column) {
        ListView1->headerItem()->setText(column, statisticsHeaders[column - LossColumn]);
        ListView1->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    fitColumns();
    showStatisticsColumns(false);
    connect(Repeat, &QCheckBox::toggled, this, &FrmTrace::showStatisticsColumns);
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
    for (int column = LossColumn; column < ColumnCount; ++column)
        header->resizeSection(column, metrics.horizontalAdvance(QStringLiteral("100.0%")) + padding);
    // The other columns keep their widths; "Host" takes what they leave.
    header->setSectionResizeMode(HostColumn, QHeaderView::Stretch);
}

void FrmTrace::showStatisticsColumns(bool shown)
{
    for (int column = LossColumn; column < ColumnCount; ++column)
        ListView1->setColumnHidden(column, !shown);
    if (!shown)
        return;
    // The window grows to show every column with room for the host names;
    // it never shrinks here, a width the user chose stays.
    const QHeaderView* header = ListView1->header();
    int columns = 0;
    for (int column = 0; column < ColumnCount; ++column)
        columns += column == HostColumn ? 140 : header->sectionSize(column);
    // Room for a vertical scroll bar too, which a long trace brings.
    const int missing = columns + ListView1->verticalScrollBar()->sizeHint().width() - ListView1->viewport()->width();
    if (missing > 0)
        frame()->resize(frame()->width() + missing, frame()->height());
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
    // One trace at a time: a second one would share this window's echo
    // state. A continuous trace's button is its Stop.
    if (mTracing) {
        if (mRepeating)
            stopRepeating();
        co_return;
    }
    if (!hostEntered(Host, dialogs()))
        co_return;

    // A trace left because the host box was emptied keeps Resolve disabled.
    bool hostEmptied = false;
    RunGuard guard(this, mTracing, [this, &hostEmptied] { showTraceEnded(hostEmptied); });
    showTraceStarted();

    TraceRun run(this, *mEcho, Host->text());
    follow(run);
    mRun = &run;
    const TraceEnd end = co_await run.exec();
    hostEmptied = end == TraceEnd::HostEmptied;
    if (end == TraceEnd::OwnerGone)
        co_return;
    mRun = nullptr;
    if (end != TraceEnd::Finished)
        co_return;
    if (mRepeating && !run.stopRequested()) {
        const bool windowHere = co_await repeatRounds(guard);
        if (!windowHere)
            co_return;
    }
    guard.finish();
    if (Check1->isChecked())
        co_await Command1_Click();
}

void FrmTrace::showTraceStarted()
{
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    // Nothing of the last trace may stand beside the new one's rows.
    IP->clear();
    Label1->clear();
    clearHops();
    mFirstPass.clear();
    mRepeating = Repeat->isChecked();
    if (mRepeating)
        TraceRT2->setText(stopCaption);
}

void FrmTrace::showTraceEnded(bool hostEmptied)
{
    if (mRepeating) {
        mRepeating = false;
        mStopping = false;
        TraceRT2->setText(traceCaption);
    }
    if (hostEmptied)
        return;
    Command1->setEnabled(true);
    Command2->setEnabled(true);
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
    if (mRepeating) {
        // The first pass is the first round of the statistics.
        HopStatistics first;
        first.recordSent();
        first.recordAnswer(hop.reply);
        mFirstPass.push_back(first);
        writeStatistics(row, first);
    }
    if (ListView1->topLevelItemCount() == 1)
        ListView1->setCurrentItem(row);
    ListView1->scrollToItem(row);
}

QCoro::Task<bool> FrmTrace::repeatRounds(const RunGuard& trace)
{
    const EchoRun& echo = mEcho->run();
    const std::optional<IpAddress> target = IpAddress::parse(echo.ResolvedIP);
    if (!target || ListView1->topLevelItemCount() == 0)
        co_return true;
    // Each round probes the hops of the first pass: up to the one that
    // reached the host, or the last it tried.
    TraceRoundsRequest request;
    request.target = *target;
    request.hops = ListView1->topLevelItemCount();
    request.data = echo.EchoData;
    request.interval = std::chrono::milliseconds(qRound64(Interval->value() * 1000));
    TraceRoundsRun rounds(this, *platform().echo, request, mFirstPass);
    connect(&rounds, &TraceRoundsRun::hopChanged, this, &FrmTrace::showStatistics);
    const QString firstPassStatus = Label1->text();
    connect(&rounds, &TraceRoundsRun::roundStarted, this,
            [this](int round) { Label1->setText(QStringLiteral("Repeating: Round %1").arg(round + 1)); });
    mRounds = &rounds;
    co_await rounds.exec();
    if (!trace.alive())
        co_return false;
    mRounds = nullptr;
    Label1->setText(firstPassStatus);
    co_return true;
}

void FrmTrace::showStatistics(int ttl)
{
    QTreeWidgetItem* row = ListView1->topLevelItem(ttl - 1);
    if (!mRounds || !row)
        return;
    const HopStatistics& hop = mRounds->hop(ttl);
    writeStatistics(row, hop);
    const QList<IpAddress>& addresses = hop.addresses();
    // A hop silent in the first pass shows the first address that answers
    // for it; any other address is a line of its own under the hop.
    const bool silentAtFirst = std::size_t(ttl) <= mFirstPass.size() && mFirstPass[std::size_t(ttl - 1)].answered() == 0;
    if (silentAtFirst && !addresses.isEmpty() && !IpAddress::parse(row->text(IpColumn)))
        row->setText(IpColumn, addresses.first().toString());
    for (const IpAddress& address : addresses) {
        const QString text = address.toString();
        if (text == row->text(IpColumn))
            continue;
        bool listed = false;
        for (int i = 0; i < row->childCount() && !listed; ++i)
            listed = row->child(i)->text(IpColumn) == text;
        if (!listed) {
            new QTreeWidgetItem(row, {QString(), text});
            row->setExpanded(true);
        }
    }
}

void FrmTrace::writeStatistics(QTreeWidgetItem* row, const HopStatistics& hop)
{
    const QStringList texts{QString::number(hop.lossPercent(), 'f', 1) + u'%', QString::number(hop.sent()),
                            milliseconds(hop.last()),    milliseconds(hop.average()),
                            milliseconds(hop.best()),    milliseconds(hop.worst()),
                            milliseconds(hop.standardDeviation())};
    for (int column = LossColumn; column < ColumnCount; ++column) {
        row->setText(column, texts[column - LossColumn]);
        row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void FrmTrace::stopRepeating()
{
    if (mStopping)
        return;
    mStopping = true;
    // The button waits for the probes out to end; the timer leaves it off.
    TraceRT2->setEnabled(false);
    if (mRounds)
        mRounds->stop();
    else if (mRun)
        mRun->requestStop();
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
    if (const auto address = IpAddress::parse(row->text(IpColumn).trimmed())) {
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
    const bool statistics = !ListView1->isColumnHidden(LossColumn);
    for (int index = 0; index < ListView1->topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = ListView1->topLevelItem(index);
        ListView1->setCurrentItem(row);
        for (const QString& line : reportLines(row, statistics)) {
            report->List_Add(line);
            goesOn = co_await walkGoesOn(walk, generation);
            if (!goesOn || !report)
                co_return;
        }
    }
}

QStringList FrmTrace::reportLines(const QTreeWidgetItem* row, bool statistics)
{
    QStringList lines{
        QStringLiteral("Hop: ") + row->text(HopColumn),
        QStringLiteral("\t  IP: ") + row->text(IpColumn),
        QStringLiteral("\t  Host: ") + row->text(HostColumn),
        QStringLiteral("\t  Time (ms): ") + row->text(TimeColumn),
    };
    if (!statistics)
        return lines;
    for (int i = 0; i < row->childCount(); ++i)
        lines << QStringLiteral("\t  Also From: ") + row->child(i)->text(IpColumn);
    for (int column = LossColumn; column < ColumnCount; ++column) {
        const bool inMilliseconds = column >= LastColumn;
        lines << QStringLiteral("\t  ") + statisticsHeaders[column - LossColumn]
                + (inMilliseconds ? QStringLiteral(" (ms): ") : QStringLiteral(": ")) + row->text(column);
    }
    return lines;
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
    TraceRT2->setEnabled(!Host->text().isEmpty() && !mStopping);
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
