/*
 * Turns text into a 16- or 32-bit integer by way of a double, which is rounded and range-checked
 * before the cast.
 */
#include "core/numberconversion.h"

#include "core/numberformat.h"
#include "core/runtimeerror.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

double textToNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    // "inf" and "nan" can parse successfully, and a NaN would pass both range comparisons in
    // textToInt.
    if (!ok || !std::isfinite(value))
        throw RuntimeError(RuntimeError::TypeMismatch);
    return value;
}

template <typename Int>
Int textToInt(const QString& text)
{
    const double rounded = roundHalfEven(textToNumber(text));
    // Checked after rounding: for 16 bits "32767.4" fits as 32767, but "32767.5" becomes 32768 and
    // overflows.
    if (rounded < std::numeric_limits<Int>::min() || rounded > std::numeric_limits<Int>::max())
        throw RuntimeError(RuntimeError::Overflow);
    return static_cast<Int>(rounded);
}

} // namespace

qint16 textToInt16(const QString& text)
{
    return textToInt<qint16>(text);
}

qint32 textToInt32(const QString& text)
{
    return textToInt<qint32>(text);
}
