#pragma once

#include "ui/toolwindow.h"

#include "addressing/ipconvert.h"
#include "ui_frmipconvert.h"

// Converts an address between its dotted form and its "Long" form and shows
// its bits and its classful network and host numbers.
class FrmIpConvert : public ToolWindow, private Ui::FrmIpConvert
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
};
