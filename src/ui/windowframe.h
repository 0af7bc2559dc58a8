#pragma once

#include <QFont>
#include <QSize>

class ToolWindow;

// Gives the window a fixed border of its designed size, with a close button
// but no minimise or maximise button. Where this machine's fonts need more
// room than the design gave, the window takes what its controls need.
void fixWindowBorder(ToolWindow& window, QSize size);

// The serif face most windows use for their captions and buttons; Liberation
// Serif stands in for it where the face itself is not installed.
QFont timesFont(qreal pointSize = 9.75);
