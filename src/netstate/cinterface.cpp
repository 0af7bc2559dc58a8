#include "netstate/cinterface.h"

QString CInterface::AdapterAddress() const
{
    return QString::fromLatin1(row.physicalAddress.left(8).toHex('-').toUpper());
}
