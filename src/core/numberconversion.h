#pragma once

#include <QString>
#include <QtGlobal>

// Text to a whole number of a fixed width, as stored settings and typed
// values are read: surrounding blanks are ignored, a fraction is rounded half
// to even, text that is not a number throws RuntimeError 13 "Type mismatch"
// and a number outside the type's range throws RuntimeError 6 "Overflow".
qint16 textToInt16(const QString& text);
qint32 textToInt32(const QString& text);
