#pragma once

#include "netstate/cinterfaces.h"

#include <utility>

class Dialogs;
class InterfaceTable;

// Whether the "not supported" message has been shown. Pollers read the
// table eight times a second; the message is shown once for all of them,
// and never a second time behind one still open.
class NotSupportedNotice
{
public:
    // True the first time only.
    bool claim() { return !std::exchange(mShown, true); }
    // The one of this program run.
    static NotSupportedNotice& programWide();

private:
    bool mShown = false;
};

// Reads the interface table on demand. Each poller owns one.
class CIpHelper
{
public:
    CIpHelper(InterfaceTable& table, Dialogs& dialogs, NotSupportedNotice& notice = NotSupportedNotice::programWide());

    // Re-reads the table on every call and recomputes the totals. A table
    // that cannot be read gives no rows and totals of 0.
    const CInterfaces& Interfaces();
    void setInterfaces(CInterfaces interfaces) { mInterfaces = std::move(interfaces); }

    // The totals of the last read (interfaceTotals: loopback rows left
    // out).
    quint64 BytesReceived() const { return mBytesReceived; }
    quint64 BytesSent() const { return mBytesSent; }

private:
    void FillInterfaces(CInterfaces& interfaces);

    InterfaceTable& mTable;
    Dialogs& mDialogs;
    NotSupportedNotice& mNotice;
    CInterfaces mInterfaces;
    quint64 mBytesReceived = 0;
    quint64 mBytesSent = 0;
};
