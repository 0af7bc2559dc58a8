#pragma once

#include "ui/toolwindow.h"

#include "ui_frmtracemenu.h"

// Chooses between the echo-based trace window and the system's own trace
// program. Enter presses OK and Escape presses Cancel, as in a dialog.
class FrmTraceMenu : public ToolWindow, private Ui::FrmTraceMenu
{
    Q_OBJECT

public:
    explicit FrmTraceMenu(ToolRegistry& tools);

    void Command1_Click();
    void Command2_Click();
};
