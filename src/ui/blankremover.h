#pragma once

#include <QObject>

#include <initializer_list>

class QLineEdit;

// Takes the blanks out of a box's text whenever the box loses the focus, for
// whatever reason: a click or Tab to another control, or a switch to another
// window. Boxes whose text is an address, a host name or a number share this
// one rule.
class BlankRemover : public QObject
{
    Q_OBJECT

public:
    // Watches the boxes; the remover lives as long as the first box's window.
    static void watch(std::initializer_list<QLineEdit*> boxes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
