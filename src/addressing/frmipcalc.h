#pragma once

#include "engine/addressing/subnetcalculation.h"
#include "engine/addressing/subnetmask.h"
#include "ui/toolwindow.h"

#include <optional>

#include "ui_frmipcalc.h"

// The IP subnet calculator: an address and a mask typed into octet fields,
// the network, binary and subnetting results of Compute Now, and a report
// of them through the "Save IP Calculation" window.
class FrmIpCalc : public ToolWindow, private Ui::FrmIpCalc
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
    // Text3 .. Text13 by their numbers.
    QLineEdit* Text(int number) const;
    void setResultsEnabled(bool enabled);
    void clearResults();
    void showRangeMessage();
    void showMaskMessage();
    // The four boxes as numbers; a box that holds none is shown, with its
    // message, and gives nothing.
    std::optional<quint32> readAddress();
    std::optional<SubnetMask> readMask();
    void showCalculation(const SubnetCalculation& c);
    // The report's lines above the subnet rows.
    QStringList reportHead() const;
    static void focusAndSelect(QLineEdit* box);
};
