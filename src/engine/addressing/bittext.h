#pragma once

#include <QString>
#include <QtGlobal>

// An address or mask as four groups of eight "0"/"1", the first octet
// first, joined by ".": 35 characters.
QString dottedBinary(quint32 value);
