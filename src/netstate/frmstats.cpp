/*
 * Shows the kernel's TCP, IP, UDP and ICMP counters in five lists, the ICMP ones split into
 * received and sent. Fixed tables pair labels with counter names; the constructor turns them into
 * one StatsList per view, with its model, reader and timer. Form_Load fills the lists once and
 * then starts the timers, after which Timer_Timer keeps a list's ticks from overlapping and
 * UpdateStats writes the values that changed. The index n means the same list everywhere.
 */
#include "netstate/frmstats.h"

#include "core/procedure.h"
#include "netstate/statisticslistmodel.h"
#include "platform/platform.h"
#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "ui/listexporter.h"
#include "ui/windowframe.h"

#include <QHeaderView>
#include <QPointer>
#include <QTimer>

namespace {

const QSize designedSize(780, 620);

struct Row
{
    const char* parameter;
    // The key looked up in a reading, so it must match the reader's spelling exactly; in icmpRows
    // it still lacks its direction.
    const char* counter;
};

// The kernel's names of the MIB-II counters; "Entries", "Interfaces",
// "Addresses", "Routes" and "Sockets" are the table counts the reader adds.
const Row tcpRows[] = {
    {"Timeout algorithm", "RtoAlgorithm"},
    {"Minimum timeout", "RtoMin"},
    {"Maximum timeout", "RtoMax"},
    {"Maximum connections", "MaxConn"},
    {"Active opens", "ActiveOpens"},
    {"Passive opens", "PassiveOpens"},
    {"Failed attempts", "AttemptFails"},
    {"Establised connections reset", "EstabResets"},
    {"Established connections", "CurrEstab"},
    {"Segments received", "InSegs"},
    {"Segment sent", "OutSegs"},
    {"Segments retransmitted", "RetransSegs"},
    {"Incoming errors", "InErrs"},
    {"Outgoing resets", "OutRsts"},
    {"Cumulative connections", "Entries"},
};

const Row ipRows[] = {
    {"IP forwarding enabled or disabled", "Forwarding"},
    {"Default time-to-live", "DefaultTTL"},
    {"Datagrams received", "InReceives"},
    {"Received header errors", "InHdrErrors"},
    {"Received address errors", "InAddrErrors"},
    {"datagrams forwarded", "ForwDatagrams"},
    {"datagrams with unknown protocol", "InUnknownProtos"},
    {"received datagrams discarded", "InDiscards"},
    {"received datagrams delivered", "InDelivers"},
    {"outgoing datagrams requested", "OutRequests"},
    // Linux keeps no count of routing discards: the row reads 0.
    {"outgoing datagrams discarded", "RoutingDiscards"},
    {"sent datagrams discarded", "OutDiscards"},
    {"datagrams for which no route", "OutNoRoutes"},
    {"datagrams for which all frags didn't arrive", "ReasmTimeout"},
    {"datagrams requiring reassembly", "ReasmReqds"},
    {"successful reassemblies", "ReasmOKs"},
    {"failed reassemblies", "ReasmFails"},
    {"successful fragmentations", "FragOKs"},
    {"failed fragmentations", "FragFails"},
    {"datagrams fragmented", "FragCreates"},
    {"number of interfaces on computer", "Interfaces"},
    {"number of IP address on computer", "Addresses"},
    {"number of routes in routing table", "Routes"},
};

const Row udpRows[] = {
    {"received datagrams", "InDatagrams"},
    {"datagrams for which no port", "NoPorts"},
    {"errors on received datagrams", "InErrors"},
    {"sent datagrams", "OutDatagrams"},
    {"number of entries in UDP listener table", "Sockets"},
};

// Without the direction: "In" or "Out" goes in front.
const Row icmpRows[] = {
    {"number of messages", "Msgs"},
    {"number of errors", "Errors"},
    {"destination unreachable messages", "DestUnreachs"},
    {"time-to-live exceeded messages", "TimeExcds"},
    {"parameter problem messages", "ParmProbs"},
    {"source quench messages", "SrcQuenchs"},
    {"redirection messages", "Redirects"},
    {"echo requests", "Echos"},
    {"echo replies", "EchoReps"},
    {"timestamp requests", "Timestamps"},
    {"timestamp replies", "TimestampReps"},
    {"address mask requests", "AddrMasks"},
    {"address mask replies", "AddrMaskReps"},
};

// Splits a table into two parallel lists, labels for the model and keys for the lookup, so that
// index i in both is row i of the view. With the prefix "Out", the row "echo replies" yields the
// key "OutEchoReps".
template <size_t N>
std::pair<QStringList, QStringList> texts(const Row (&rows)[N], const char* prefix = "")
{
    QStringList parameters;
    QStringList counters;
    for (const Row& row : rows) {
        parameters << QLatin1String(row.parameter);
        counters << QLatin1String(prefix) + QLatin1String(row.counter);
    }
    return {parameters, counters};
}

} // namespace

FrmStats::FrmStats(ToolRegistry& tools)
    : ToolWindow(tools, ImageList3::icon(21), designedSize)
{
    setupUi(this);
    setFont(timesFont());
    // The three arrays run in parallel: entry n of each belongs to the same list, so a change of
    // order must be made in all of them.
    const std::pair<QStringList, QStringList> lists[] = {
        texts(tcpRows), texts(ipRows), texts(udpRows), texts(icmpRows, "In"), texts(icmpRows, "Out"),
    };
    QTreeView* views[] = {ListView1, ListView2, ListView3, ListView4, ListView5};
    // Both ICMP lists use the same reader; only their prefixed keys tell received from sent.
    decltype(StatsList::read) reads[] = {&ProtocolStatistics::tcp, &ProtocolStatistics::ip, &ProtocolStatistics::udp,
                                         &ProtocolStatistics::icmp, &ProtocolStatistics::icmp};
    for (int n = 0; n < 5; ++n) {
        StatsList& list = mLists[n];
        list.view = views[n];
        list.model = new StatisticsListModel(lists[n].first, this);
        list.counters = lists[n].second;
        list.read = reads[n];
        list.view->setModel(list.model);
        ListExporter::attach(list.view, dialogs());
        list.view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        // Otherwise the header would stretch the value column, being the last, in spite of
        // ResizeToContents.
        list.view->header()->setStretchLastSection(false);
        list.view->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        list.timer = new QTimer(this);
        list.timer->setObjectName(QStringLiteral("Timer%1").arg(n + 1));
        list.timer->setInterval(250);
        // A coarse timer may come 5 % late; a count is to show within the
        // quarter second.
        list.timer->setTimerType(Qt::PreciseTimer);
        connect(list.timer, &QTimer::timeout, this, [this, n] { Timer_Timer(n); });
    }
    connect(Command1, &QPushButton::clicked, this, &ToolWindow::closeWindow);
}

// Fills the lists in order before a timer runs. A failed step ends the load at once, leaving later
// lists unfilled and all five timers stopped; a group without a reading only leaves its own list
// unfilled.
void FrmStats::Form_Load()
{
    // The window may be destroyed while a step runs, for instance during an error dialog. self is
    // null then, and no member may be touched afterwards.
    QPointer self(this);
    Procedure proc(QStringLiteral("Form_Load"), Procedure::ReportErrors, &dialogs());
    if (!proc.step([&] { Image1->setPixmap(windowIcon().pixmap(32, 32)); }) || !self)
        return;
    for (int n = 0; n < 5; ++n) {
        StatsList& list = mLists[n];
        if (!proc.step(2, [&] {
                if (const std::optional<MibCounters> reading = (platform().protocolStatistics->*list.read)()) {
                    for (int row = 0; row < list.counters.size(); ++row)
                        list.model->setValue(row, reading->value(list.counters[row]));
                }
            })
            || !self)
            return;
    }
    for (StatsList& list : mLists)
        list.timer->start();
}

// One tick for list n, from 0 to 4. If an earlier tick of the same list has not returned yet, as
// when an error dialog runs its own event loop, this one is dropped; the other lists have their
// own flags and go on.
void FrmStats::Timer_Timer(int n)
{
    StatsList& list = mLists[n];
    if (list.ticking)
        return;
    list.ticking = true;
    QPointer self(this);
    Procedure proc(QStringLiteral("Timer%1_Timer").arg(n + 1), Procedure::ReportErrors, &dialogs());
    proc.step([&] { UpdateStats(n); });
    // list is part of the window, so the flag can be reset only while the window still exists.
    if (self)
        list.ticking = false;
}

void FrmStats::UpdateStats(int n)
{
    StatsList& list = mLists[n];
    QPointer self(this);
    Procedure proc(QStringLiteral("UpdateStats%1").arg(n + 1), Procedure::ReportErrors, &dialogs());
    std::optional<MibCounters> reading;
    if (!proc.step([&] { reading = (platform().protocolStatistics->*list.read)(); }) || !self)
        return;
    // A group that cannot be read leaves the list as it was.
    if (!reading)
        return;
    // Only values that differ from the last reading go to the model, which spares it needless
    // updates four times a second: 120 after 120 writes nothing, 121 after 120 writes one row.
    for (int row = 0; row < list.counters.size(); ++row) {
        const QString& counter = list.counters[row];
        const QString value = reading->value(counter);
        if (value != list.previous.value(counter))
            list.model->setValue(row, value);
    }
    // Replaced only after the loop: set before it, the comparison would find no difference and no
    // row would be written.
    list.previous = *reading;
}
