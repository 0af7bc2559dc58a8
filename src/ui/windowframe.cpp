#include "ui/windowframe.h"

#include "ui/toolwindow.h"

void fixWindowBorder(ToolWindow& window, QSize size)
{
    window.setFixedSize(size.expandedTo(window.minimumSizeHint()));
    QWidget* outer = window.frame();
    outer->setWindowFlags((outer->windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The MDI frame was sized for the design when the window loaded; where
    // the fonts asked for more it grows too, never cutting the window off.
    if (outer != &window)
        outer->resize(outer->size().expandedTo(outer->minimumSizeHint()));
}

QFont timesFont(qreal pointSize)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(pointSize);
    return font;
}
