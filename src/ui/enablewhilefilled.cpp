#include "ui/enablewhilefilled.h"

#include <QAbstractButton>
#include <QLineEdit>

void enableWhileFilled(QLineEdit* box, QAbstractButton* button)
{
    button->setEnabled(!box->text().isEmpty());
    QObject::connect(box, &QLineEdit::textChanged, button,
                     [button](const QString& text) { button->setEnabled(!text.isEmpty()); });
}
