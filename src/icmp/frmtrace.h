#pragma once

#include "engine/echo/hopstatistics.h"
#include "ui/toolwindow.h"

#include "ui_frmtrace.h"

#include <QCoroTask>

#include <vector>

class EchoService;
class RunGuard;
class TraceRoundsRun;
class TraceRun;
struct TraceHop;
class QTimer;

// Finds the routers on the way to a host with echo requests of rising time
// to live: the probe with TTL n expires at the n-th router, which answers
// from its own address, until the target itself answers. One row per probe.
//
// With Repeat on, the trace goes on after that first pass: every hop it
// found is probed again in rounds until Stop, and each row gains the hop's
// statistics (loss, probes sent, last, average, best and worst round trip,
// deviation); an address that answers for a hop besides the first shows as
// a line under it.
class FrmTrace : public ToolWindow, private Ui::FrmTrace
{
    Q_OBJECT

public:
    explicit FrmTrace(ToolRegistry& tools);

    QCoro::Task<> TraceRT2_Click();
    QCoro::Task<> Command1_Click();
    QCoro::Task<> Command2_Click();
    QCoro::Task<> ListView1_DblClick();
    void Close_Click();

protected:
    void Form_Load() override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum ColumnIndex {
        HopColumn,
        IpColumn,
        HostColumn,
        TimeColumn,
        // Shown while Repeat is on.
        LossColumn,
        SentColumn,
        LastColumn,
        AverageColumn,
        BestColumn,
        WorstColumn,
        DeviationColumn,
        ColumnCount
    };

    void Timer1_Timer();
    void fitColumns();
    void showTraceStarted();
    // A trace left because the host box was emptied keeps Resolve disabled.
    void showTraceEnded(bool hostEmptied);
    // The window shows what the run finds.
    void follow(TraceRun& run);
    void showHop(const TraceHop& hop);
    void showStatisticsColumns(bool shown);
    // The rounds after the first pass, until Stop; false when the window
    // went meanwhile.
    QCoro::Task<bool> repeatRounds(const RunGuard& trace);
    void showStatistics(int ttl);
    // Stops a continuous trace: no further probe or round; the button comes
    // back once the probes out have ended.
    void stopRepeating();
    // One pass of the event loop in a walk over the rows: false when the
    // walk ends there.
    QCoro::Task<bool> walkGoesOn(const RunGuard& walk, quint64 generation);
    // Puts the name of the hop's address in its row; false when the walk
    // ends.
    QCoro::Task<bool> nameHop(QTreeWidgetItem* row, const RunGuard& walk, quint64 generation);
    // A hop's lines in the saved report, with its statistics when they
    // are shown.
    static QStringList reportLines(const QTreeWidgetItem* row, bool statistics);
    static void writeStatistics(QTreeWidgetItem* row, const HopStatistics& hop);
    void clearHops();

    QTimer* Timer1;

    EchoService* mEcho;
    bool mTracing = false;
    // The trace running repeats: its button is its Stop.
    bool mRepeating = false;
    // Stop was pressed: the button stays off until the probes out end.
    bool mStopping = false;
    TraceRun* mRun = nullptr;
    TraceRoundsRun* mRounds = nullptr;
    // The first pass's answers, a hop each: the rounds' statistics start
    // from them.
    std::vector<HopStatistics> mFirstPass;
    bool mResolving = false;
    bool mSaving = false;
    // Rises each time the hop list is emptied: a walk over the rows that
    // finds it changed after a wait ends, its rows are gone.
    quint64 mListGeneration = 0;
};
