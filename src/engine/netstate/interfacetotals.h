#pragma once

#include "platform/interfaces/interfacetable.h"

#include <QList>

// The type of a loopback interface in the interface table.
constexpr int LoopbackInterfaceType = 24;

// The bytes that went through the machine's interfaces, in and out.
struct InterfaceTotals
{
    quint64 bytesReceived = 0;
    quint64 bytesSent = 0;
};

// The totals over every row but loopback ones: lo carries what the machine
// says to itself (local databases, the DNS stub), which is not network
// traffic. A total stops at the largest value rather than wrap back to a
// small one.
InterfaceTotals interfaceTotals(const QList<InterfaceRow>& rows);
