#pragma once

#include "ui/toolwindow.h"

#include "ui_frmping.h"

#include <QCoroTask>
#include <QPointer>

class EchoService;
class PingRun;
struct EchoReply;

// The ping tool: sends a number of echo requests to one host, one after
// another, and writes a line per answer and the average reply time.
class FrmPing : public ToolWindow, private Ui::FrmPing
{
    Q_OBJECT

public:
    explicit FrmPing(ToolRegistry& tools);

    QCoro::Task<> cmdPing_Click();
    QCoro::Task<> cmdClose_Click();

protected:
    void Form_Load() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void appendStatus(const QString& text);
    // What a run reports, written out.
    void showReply(const QString& from, const EchoReply& reply);
    void showAverage(qint32 milliseconds);
    void showRunning();
    void showIdle();
    // Stop: the run ends when its look-up or request returns; Ping is
    // usable again when it has.
    void stopRun();
    void Form_QueryUnload(QCloseEvent* event);

    EchoService* mEcho;
    // The run under way, from its start until its coroutine has ended, which
    // can be up to one time-out after a Stop.
    QPointer<PingRun> mRun;
};
