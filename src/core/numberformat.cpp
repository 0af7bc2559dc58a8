/*
 * Formats a number by reducing the pattern to two digit counts and a grouping flag, then cutting
 * the scaled and rounded value, written as a string of digits, into integer part and fraction.
 */
#include "core/numberformat.h"

#include <QLocale>
#include <cmath>

namespace {

struct Pattern {
    int minIntegerDigits = 0; // the "0" placeholders before the point
    int decimals = 0;
    bool grouped = false;
};

// Other characters are skipped and never reach the output. After the point "0" and "#" count
// alike, so the number of decimals is fixed.
Pattern parse(const QString& pattern)
{
    Pattern p;
    bool afterPoint = false;
    for (const QChar c : pattern) {
        if (c == u'.') {
            afterPoint = true;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint)
                ++p.decimals;
            else if (c == u'0')
                ++p.minIntegerDigits;
        } else if (c == u',' && !afterPoint) {
            p.grouped = true;
        }
    }
    return p;
}

QString groupByThree(const QString& digits, const QString& separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Counted from the right: "1234567" gets separators before indexes 1 and 4.
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

} // namespace

QString formatNumber(double value, const QString& pattern)
{
    const Pattern p = parse(pattern);
    const QLocale locale;

    const double scale = std::pow(10.0, p.decimals);
    const double scaled = std::round(std::fabs(value) * scale); // half away from zero
    // Tested on the rounded value, so -0.001 with two decimals gives no minus sign.
    const bool negative = value < 0 && scaled != 0;

    // Whole digits as text, so that values beyond 2^53 keep their digits.
    QString digits = QString::number(scaled, 'f', 0);
    // Leaves at least one integer digit for the split: 0.05 with two decimals is "5", padded to
    // "005", then cut into "0" and "05".
    if (digits.size() < p.decimals + 1)
        digits = QString(p.decimals + 1 - digits.size(), u'0') + digits;
    QString integerPart = digits.left(digits.size() - p.decimals);
    const QString fraction = digits.right(p.decimals);

    if (integerPart == u"0" && p.minIntegerDigits == 0)
        integerPart.clear();
    if (integerPart.size() < p.minIntegerDigits)
        integerPart = QString(p.minIntegerDigits - integerPart.size(), u'0') + integerPart;
    // Grouping follows the zero fill, so filled zeros are grouped too.
    if (p.grouped)
        integerPart = groupByThree(integerPart, locale.groupSeparator());

    QString text = integerPart;
    if (p.decimals > 0)
        text += locale.decimalPoint() + fraction;
    if (negative)
        text.prepend(u'-');
    return text;
}

double roundHalfEven(double value)
{
    return std::nearbyint(value); // the default floating-point rounding mode is to-nearest-even
}
