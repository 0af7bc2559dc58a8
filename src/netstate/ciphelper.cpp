#include "netstate/ciphelper.h"

#include "engine/netstate/interfacetotals.h"
#include "platform/interfaces/interfacetable.h"
#include "ui/dialogs.h"

NotSupportedNotice& NotSupportedNotice::programWide()
{
    static NotSupportedNotice notice;
    return notice;
}

CIpHelper::CIpHelper(InterfaceTable& table, Dialogs& dialogs, NotSupportedNotice& notice)
    : mTable(table)
    , mDialogs(dialogs)
    , mNotice(notice)
{
}

const CInterfaces& CIpHelper::Interfaces()
{
    mInterfaces = CInterfaces();
    FillInterfaces(mInterfaces);
    return mInterfaces;
}

void CIpHelper::FillInterfaces(CInterfaces& interfaces)
{
    mBytesReceived = 0;
    mBytesSent = 0;
    InterfaceTable::Reading reading = mTable.read();
    if (reading.status == InterfaceTable::Status::NotSupported) {
        // Claimed before the box opens: a poll that runs while it is open
        // finds it taken.
        if (mNotice.claim())
            mDialogs.messageBox(QStringLiteral("IP Helper is not supported by this system."),
                                Dialogs::applicationTitle(), MessageIcon::None, MessageButtons::Ok);
        return;
    }
    if (reading.status != InterfaceTable::Status::Ok)
        return;
    const InterfaceTotals totals = interfaceTotals(reading.rows);
    mBytesReceived = totals.bytesReceived;
    mBytesSent = totals.bytesSent;
    for (const InterfaceRow& row : reading.rows)
        interfaces.Add(CInterface{row});
}
