#pragma once

#include <QString>

// Formats a number with a display pattern of the kind the tools use:
//   "0"  a digit that is always shown (leading or trailing zeros fill it),
//   "#"  a digit that is shown only when significant,
//   ","  in the integer part: group digits by three with the locale's
//        thousands separator,
//   "."  the locale's decimal point; the placeholders after it give the
//        number of decimals.
// The value is rounded half away from zero to the pattern's decimals. A
// pattern with no "0" in its integer part writes no integer digits for a zero
// integer part, so "###,###,###,###" gives an empty text for 0.
// Examples: "00" 7 -> "07", "00000" 80 -> "00080", "00.00" 3.14159 -> "03.14",
// "###,###,###,##0" 1234567 -> "1,234,567".
QString formatNumber(double value, const QString& pattern);

// Banker's rounding: a tie goes to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);
