#pragma once

#include "platform/interfaces/interfacetable.h"

#include <QString>

// One row of the interface table: the platform's row as it was read, and
// what the windows show of it in their own form.
struct CInterface
{
    InterfaceRow row;

    // Each byte of the physical address (at most eight) as two upper-case
    // hex digits, joined with "-"; empty for a link without one.
    QString AdapterAddress() const;
};
