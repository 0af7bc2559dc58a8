#pragma once

#include <QFont>
#include <QSize>

class QWidget;
class ToolWindow;

// Holds the frame that carries all of a window's controls in the middle of
// the window whatever its size.
void keepFrameCentred(QWidget* window, QWidget* frame);

// Gives the window a fixed border of the size given, with a close button
// but no minimise or maximise button.
void fixWindowBorder(ToolWindow& window, QSize size);

// The serif face most windows use for their captions and buttons; Liberation
// Serif stands in for it where the face itself is not installed.
QFont timesFont(qreal pointSize = 9.75);
