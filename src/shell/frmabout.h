#pragma once

#include "ui/toolwindow.h"

#include "ui_frmabout.h"

// The About box: the program's name and version, the operating system, the
// maker's web page, and the way to the update check.
class frmAbout : public ToolWindow, private Ui::frmAbout
{
    Q_OBJECT

public:
    explicit frmAbout(ToolRegistry& tools);

    void cmdOK_Click();
    void Command1_Click();

protected:
    void Form_Load() override;
};
