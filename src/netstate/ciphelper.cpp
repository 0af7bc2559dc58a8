#include "netstate/ciphelper.h"

#include "platform/interfaces/interfacetable.h"
#include "ui/dialogs.h"

#include <limits>

namespace {

// Sixteen exabytes do not pass through a machine, but a total must never
// wrap back to a small number.
quint64 saturatingAdd(quint64 total, quint64 more)
{
    return more > std::numeric_limits<quint64>::max() - total ? std::numeric_limits<quint64>::max() : total + more;
}

} // namespace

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
    for (const InterfaceRow& row : reading.rows) {
        if (row.type != LoopbackInterfaceType) {
            mBytesReceived = saturatingAdd(mBytesReceived, row.octetsReceived);
            mBytesSent = saturatingAdd(mBytesSent, row.octetsSent);
        }
        interfaces.Add(CInterface{row});
    }
}
