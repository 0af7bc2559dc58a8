/*
 * Collects the numeric prefix of a text in one forward scan and converts just that prefix.
 */
#include "core/leadingnumber.h"

double LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;

    QString number;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        number += text[i++];

    bool seenPoint = false;
    bool seenDigit = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            number += c;
            seenDigit = true;
        } else if (c == u'.' && !seenPoint) {
            number += c;
            seenPoint = true;
        } else {
            break;
        }
    }
    // A lone sign or point is no number, while "-12.5.3" has collected "-12.5" by the second point
    // and gives -12.5.
    if (!seenDigit)
        return 0.0;
    return number.toDouble();
}
