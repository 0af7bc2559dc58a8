#pragma once

#include "ui/toolwindow.h"

class OctetBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The IP subnet calculator: an address and a mask typed into octet fields,
// the network, binary and subnetting results of Compute Now, and a report
// of them through the "Save IP Calculation" window.
class FrmIpCalc : public ToolWindow
{
    Q_OBJECT

public:
    explicit FrmIpCalc(ToolRegistry& tools);

    void txtip_Change(int index);
    void txtip_KeyPress(int index);
    void txtsm_Change(int index);
    void txtsm_KeyPress(int index, int key);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();

protected:
    void Form_Load() override;

private:
    QLineEdit* txtip(int index) const;
    QLineEdit* txtsm(int index) const;
    void setResultsEnabled(bool enabled);
    void clearResults();
    void showRangeMessage();
    void showMaskMessage();
    static void focusAndSelect(QLineEdit* box);

    QFrame* Frame1;
    QGroupBox* fraIpInfo;
    QGroupBox* fraBinary;
    QGroupBox* fraNetwork;
    QGroupBox* fraSubnetting;
    OctetBox* ipField;
    OctetBox* maskField;
    QLabel* Label1[13];
    QLabel* lblYesNo;
    QLabel* lblReason;
    QLineEdit* Text[14]; // Text3 .. Text13 at their numbers
    QListWidget* List1;
    QLabel* Image1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command5;
};
