#pragma once

#include "ui/toolwindow.h"

#include <QCoroTask>

class EchoService;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The ping tool: sends a number of echo requests to one host, one after
// another, and writes a line per answer and the average reply time.
class FrmPing : public ToolWindow
{
    Q_OBJECT

public:
    explicit FrmPing(ToolRegistry& tools);

    QCoro::Task<> cmdPing_Click();
    QCoro::Task<> cmdClose_Click();
    QCoro::Task<> Host_KeyDown(int keyCode);
    void Host_LostFocus();
    void lblPingTimes_LostFocus();
    void lblPacketSize_LostFocus();

protected:
    void Form_Load() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void appendStatus(const QString& text);
    void showIdle();
    void Form_QueryUnload(QCloseEvent* event);

    QFrame* Frame1;
    QLabel* lblIpHost;
    QLineEdit* Host;
    QLabel* lblPings;
    QLineEdit* lblPingTimes;
    QLabel* lblPacket;
    QLineEdit* lblPacketSize;
    QLabel* Image1;
    QPushButton* cmdPing;
    QPushButton* cmdClose;
    QPlainTextEdit* txtStatus;

    EchoService* mEcho;
    qint16 StopFlag = 0;
    qint32 TotalTime = 0;
    // Replies with the status "Success" in this run: the average is theirs.
    qint32 mSuccessCount = 0;
    // True from the start of a run until its coroutine has ended, which can be
    // up to one time-out after a Stop.
    bool mRunning = false;
};
