#include "ui/windowframe.h"

#include "ui/toolwindow.h"

#include <QGridLayout>

void keepFrameCentred(QWidget* window, QWidget* frame)
{
    auto* outer = new QGridLayout(window);
    outer->addWidget(frame, 1, 1);
    outer->setRowStretch(0, 1);
    outer->setRowStretch(2, 1);
    outer->setColumnStretch(0, 1);
    outer->setColumnStretch(2, 1);
    outer->setContentsMargins(4, 4, 4, 4);
}

void fixWindowBorder(ToolWindow& window, QSize size)
{
    window.setFixedSize(size);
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
