#pragma once

#include "ui/toolwindow.h"

#include "addressing/ipconvert.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Converts an address between its dotted form and its "Long" form and shows
// its bits and its classful network and host numbers.
class FrmIpConvert : public ToolWindow
{
    Q_OBJECT

public:
    explicit FrmIpConvert(ToolRegistry& tools);

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

protected:
    void Form_Load() override;

private:
    void showNetSpecs(const IpConvert::Octets& octets);
    void warn(const QString& text);

    QFrame* Frame1;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QLineEdit* Text5;
    QLineEdit* Text6;
    QLineEdit* Text7;
    QLabel* Label7_4;
    QLabel* Label7_5;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
};
