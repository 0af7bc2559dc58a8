#pragma once

#include "platform/networkconfig/networkconfig.h"
#include "ui/toolwindow.h"
#include "ui_frmipconfig.h"

// The machine's network configuration as the system reports it: per
// adapter, chosen in Combo1 (its last IPv4 address with its mask, every IPv6
// address with its prefix in cboIpv6Addresses), and once for the host. It
// only reads.
class FrmIpConfig : public ToolWindow, private Ui::FrmIpConfig
{
    Q_OBJECT

public:
    explicit FrmIpConfig(ToolRegistry& tools);

protected:
    void Form_Load() override;

private:
    void Load();
    void Combo1_Click();
    // The adapter's fields in the boxes.
    void showAdapter(const AdapterInfo& adapter);
};

// The texts the window shows for codes of the system.
QString adapterTypeName(int type);
QString nodeTypeName(int nodeType);
QString yesNo(bool on);
// "00-0A-95-9D-68-16"; empty for no bytes.
QString physicalAddressText(const QByteArray& address);
// A lease moment in the machine's local time, with the user's day and month
// names: "Thu, Jan 01, 1970 04:00:00 pm".
QString leaseTimeText(qint64 secondsSinceEpoch);
