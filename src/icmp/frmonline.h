#pragma once

#include "ui/toolwindow.h"

#include "ui_frmonline.h"

#include "engine/echo/listcheckrun.h"

#include <QCoroTask>
#include <QPointer>

class EchoService;
class ListCheckRun;
class QTimer;

// The online/offline checker: which hosts of the saved list answer an echo
// request. Check All sends to every host at once and takes the answers row
// by row, as a check of one host after another would show them.
class FrmOnline : public ToolWindow, private Ui::FrmOnline
{
    Q_OBJECT

public:
    explicit FrmOnline(ToolRegistry& tools);

    QCoro::Task<> Command1_Click();
    QCoro::Task<> Command2_Click();

    // Reloads the list from the file, with the counters at 0; a check that
    // is running ends first. The list editor runs it after saving.
    void Form_Load() override;

private:
    void Timer1_Timer();
    void List_Load();
    void List_Add(const QString& host);
    // Checks the rows in order, each as the selected row; false when the
    // check was abandoned (the list reloaded, the window closed).
    QCoro::Task<bool> Check_Status(QList<QTreeWidgetItem*> rows, bool stepProgress);
    void showAnswer(QTreeWidgetItem* row, const HostAnswer& answer);
    void abandonCheck();

    EchoService* mEcho;
    QTimer* Timer1;
    // The check under way, until it has ended.
    QPointer<ListCheckRun> mCheck;
    bool mRunning = false;
};
