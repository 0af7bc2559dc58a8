#pragma once

#include "engine/addressing/ipv6subnet.h"
#include "ui/toolwindow.h"

#include <optional>

#include "ui_frmipv6calc.h"

// The IPv6 subnet calculator: an address with its prefix length in, the
// network, its first and last address and how many addresses it holds out;
// the network split into subnets of a longer prefix; and a report of it all
// through the "Save IPv6 Calculation" window. A window of its own beside
// the IPv4 calculator, which stays as it is.
class FrmIpv6Calc : public ToolWindow, private Ui::FrmIpv6Calc
{
    Q_OBJECT

public:
    explicit FrmIpv6Calc(ToolRegistry& tools);

private:
    void calculateClicked();
    void splitClicked();
    void saveClicked();
    void clearResults();

    std::optional<Ipv6Subnet::Calculation> mCalculation;
    // What the subnet list holds: the prefix it was split into and the
    // count.
    int mSplitPrefix = 0;
    QString mSplitCount;
};
