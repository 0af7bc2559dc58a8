#include "ui/linklabel.h"

LinkLabel::LinkLabel(QWidget* parent)
    : QLabel(parent)
{
}

bool LinkLabel::focusNextPrevChild(bool next)
{
    if (next)
        return QLabel::focusNextPrevChild(true);
    // The label's own step back selects its link again instead.
    return QWidget::focusNextPrevChild(false);
}
