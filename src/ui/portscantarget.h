#pragma once

#include <QCoroTask>
#include <QString>

// A window that takes an address to scan from another tool: the trace route
// window hands it the host of a hop.
class PortScanTarget
{
public:
    virtual ~PortScanTarget() = default;

    // Stops a running scan, clears the list and puts the address in the
    // target box, yielding between the steps as the window's own buttons do.
    // Starts no scan.
    virtual QCoro::Task<> takeTarget(QString address) = 0;
};
