#pragma once

#include <QByteArray>
#include <QString>

// The value of PRETTY_NAME in os-release text, unquoted, with its escapes
// resolved and control characters dropped; empty when there is none.
QString osReleasePrettyName(const QByteArray& text);
