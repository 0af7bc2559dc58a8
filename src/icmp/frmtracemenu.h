#pragma once

#include "ui/toolwindow.h"

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

// Chooses between the echo-based trace window and the system's own trace
// program.
class FrmTraceMenu : public ToolWindow
{
    Q_OBJECT

public:
    explicit FrmTraceMenu(ToolRegistry& tools);

    void Command1_Click();
    void Command2_Click();

private:
    QFrame* Frame1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QLabel* Image1;
    QLabel* Image2;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* Command1;
    QPushButton* Command2;
};
