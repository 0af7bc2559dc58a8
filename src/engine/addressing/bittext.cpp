/*
 * Writes the bits from the highest down; the dots follow bits 24, 16 and 8.
 */
#include "engine/addressing/bittext.h"

QString dottedBinary(quint32 value)
{
    QString text;
    text.reserve(35);
    for (int bit = 31; bit >= 0; --bit) {
        text += (value >> bit & 1) != 0 ? u'1' : u'0';
        if (bit % 8 == 0 && bit > 0)
            text += u'.';
    }
    return text;
}
