#pragma once

#include <QString>

// The number at the start of a typed text, the way the tools read ports,
// counts and octets: leading blanks are skipped, then an optional sign,
// digits and at most one decimal point are read; reading stops at the first
// character that cannot continue the number. No number at all gives 0.
double LeadingNumber(const QString& text);
