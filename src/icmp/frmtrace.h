#pragma once

#include "ui/toolwindow.h"

#include "ui_frmtrace.h"

#include <QCoroTask>

class EchoService;
class QTimer;

// Finds the routers on the way to a host with echo requests of rising time
// to live: the probe with TTL n expires at the n-th router, which answers
// from its own address, until the target itself answers. One row per probe.
class FrmTrace : public ToolWindow, private Ui::FrmTrace
{
    Q_OBJECT

public:
    explicit FrmTrace(ToolRegistry& tools);

    // The last time to live a trace tries.
    static constexpr int MaxTtl = 255;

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
    // The host in the box, shown without its blanks; a failed look-up's
    // message is shown in a box. True when it resolved.
    QCoro::Task<bool> getHostByName();
    // One probe at the run's TTL, and its row.
    QCoro::Task<> sendProbe();
    void recordHop();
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
