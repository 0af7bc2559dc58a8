#pragma once

#include "ui/toolwindow.h"

#include "ui_frmping.h"

#include <QCoroTask>

class EchoService;
enum class EchoAnswer;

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
    void replyArrived();
    // The host in the box, shown without its blanks; a failed look-up's
    // message replaces the output.
    QCoro::Task<> getHostByName();
    // One request, and its answer written out.
    QCoro::Task<> sendEcho();
    void showAnswer(EchoAnswer answer);
    void showIdle();
    void Form_QueryUnload(QCloseEvent* event);

    EchoService* mEcho;
    qint16 StopFlag = 0;
    qint32 TotalTime = 0;
    // Replies with the status "Success" in this run: the average is theirs.
    qint32 mSuccessCount = 0;
    // True from the start of a run until its coroutine has ended, which can be
    // up to one time-out after a Stop.
    bool mRunning = false;
};
