#pragma once

#include "ui/toolwindow.h"

#include "ui_frmonlinelist.h"

#include <QCoroTask>

class QTimer;

// The host list editor of the online checker: a sorted copy of the list,
// written back whole by Save && Exit.
class FrmOnlineList : public ToolWindow, private Ui::FrmOnlineList
{
    Q_OBJECT

public:
    explicit FrmOnlineList(ToolRegistry& tools);

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

protected:
    void Form_Load() override;

private:
    void Timer1_Timer();

    QTimer* Timer1;
};
