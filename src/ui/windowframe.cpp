#include "ui/windowframe.h"

#include "ui/toolwindow.h"

void fixWindowBorder(ToolWindow& window, QSize size)
{
    window.setFixedSize(size.expandedTo(window.minimumSizeHint()));
    QWidget* outer = window.frame();
    outer->setWindowFlags((outer->windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

QFont timesFont(qreal pointSize)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(pointSize);
    return font;
}
