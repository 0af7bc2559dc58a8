#pragma once

#include "ui/toolwindow.h"

#include <QCoroTask>

class EchoService;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

// Finds the routers on the way to a host with echo requests of rising time
// to live: the probe with TTL n expires at the n-th router, which answers
// from its own address, until the target itself answers. One row per probe.
class FrmTrace : public ToolWindow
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum ColumnIndex { HopColumn, IpColumn, HostColumn, TimeColumn };

    void Timer1_Timer();
    void Host_LostFocus();
    void recordHop();
    void clearHops();
    // Presses a button of another window by its name, as its user would:
    // this window knows the port scanner only through the registry.
    static void press(QWidget* window, const char* button);

    QFrame* Frame1;
    QLabel* lblIPHost;
    QLineEdit* Host;
    QPushButton* TraceRT2;
    QPushButton* Close;
    QLabel* lblIP;
    QLabel* IP;
    QPushButton* Command1;
    QPushButton* Command2;
    QLabel* Label1;
    QCheckBox* Check1;
    QLabel* Image1;
    QTreeWidget* ListView1;
    QTimer* Timer1;

    EchoService* mEcho;
    bool mTracing = false;
    bool mResolving = false;
    bool mSaving = false;
    // Set by a probe that got no answer; the hop is then recorded after it.
    bool mNoReply = false;
    // Rises each time the hop list is emptied: a walk over the rows that
    // finds it changed after a wait ends, its rows are gone.
    quint64 mListGeneration = 0;
};
