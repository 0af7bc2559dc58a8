#pragma once

#include "ui/toolwindow.h"

#include "ui_frmtrace.h"

#include <QCoroTask>

class EchoService;
class RunGuard;
class TraceRun;
struct TraceHop;
class QTimer;

// Finds the routers on the way to a host with echo requests of rising time
// to live: the probe with TTL n expires at the n-th router, which answers
// from its own address, until the target itself answers. One row per probe.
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
    enum ColumnIndex { HopColumn, IpColumn, HostColumn, TimeColumn };

    void Timer1_Timer();
    void fitColumns();
    // The window shows what the run finds.
    void follow(TraceRun& run);
    void showHop(const TraceHop& hop);
    // One pass of the event loop in a walk over the rows: false when the
    // walk ends there.
    QCoro::Task<bool> walkGoesOn(const RunGuard& walk, quint64 generation);
    // Puts the name of the hop's address in its row; false when the walk
    // ends.
    QCoro::Task<bool> nameHop(QTreeWidgetItem* row, const RunGuard& walk, quint64 generation);
    // A hop's lines in the saved report.
    static QStringList reportLines(const QTreeWidgetItem* row);
    void clearHops();

    QTimer* Timer1;

    EchoService* mEcho;
    bool mTracing = false;
    bool mResolving = false;
    bool mSaving = false;
    // Rises each time the hop list is emptied: a walk over the rows that
    // finds it changed after a wait ends, its rows are gone.
    quint64 mListGeneration = 0;
};
