#pragma once

#include <QLabel>

// A label holding a link that the keyboard reaches. Qt 6.4's own label
// finds its link again on every Shift+Tab and never lets the focus go
// back; this one goes back to the control before it.
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LinkLabel(QWidget* parent = nullptr);

protected:
    bool focusNextPrevChild(bool next) override;
};
