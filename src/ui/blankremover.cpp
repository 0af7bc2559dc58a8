#include "ui/blankremover.h"

#include <QEvent>
#include <QLineEdit>

void BlankRemover::watch(std::initializer_list<QLineEdit*> boxes)
{
    if (boxes.size() == 0)
        return;
    auto* remover = new BlankRemover((*boxes.begin())->window());
    for (QLineEdit* box : boxes)
        box->installEventFilter(remover);
}

bool BlankRemover::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Only a text that has blanks is set again: setting it clears the
        // box's undo history and moves its cursor.
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box && box->text().contains(QLatin1Char(' ')))
            box->setText(box->text().remove(QLatin1Char(' ')));
    }
    return QObject::eventFilter(watched, event);
}
