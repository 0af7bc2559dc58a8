#include "ui/toolwindow.h"

#include "core/yieldtoeventloop.h"
#include "ui/accessibleinterfaces.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

ToolWindow::ToolWindow(ToolRegistry& tools, const QIcon& icon, QSize designedSize)
    : mTools(tools)
    , mIcon(icon)
    , mDesignedSize(designedSize)
{
    installAccessibleInterfaces();
}

void ToolWindow::setIcon(const QIcon& icon)
{
    mIcon = icon;
    setWindowIcon(icon);
    if (QWidget* outer = frame(); outer != this)
        outer->setWindowIcon(icon);
}

QPushButton* ToolWindow::mainButton() const
{
    const QList<QPushButton*> buttons = findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        if (button->isDefault() && button->window() == window())
            return button;
    }
    return nullptr;
}

QCoro::Task<> ToolWindow::pressMainButton()
{
    QPointer self(this);
    if (QPushButton* button = mainButton(); button && button->isEnabled() && button->isVisible())
        button->click();
    if (!self)
        co_return;
    co_await yieldToEventLoop();
}

void ToolWindow::keyPressEvent(QKeyEvent* event)
{
    // Controls that have no use for Enter (line boxes, buttons outside a
    // dialog, read-only text) pass it up to here.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // As in a dialog, Enter on a focused button presses that button.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused && focused->isEnabled()) {
            event->accept();
            focused->click();
            return;
        }
        if (mainButton()) {
            event->accept();
            pressMainButton();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void ToolWindow::load()
{
    setWindowIcon(mIcon);
    QWidget* outer = frame();
    if (outer != this) {
        outer->setWindowIcon(mIcon);
        // The designed size is the client area; the MDI frame adds its title
        // bar and borders around it.
        const QSize border = outer->sizeHint() - sizeHint();
        outer->resize(mDesignedSize + border.expandedTo(QSize(0, 0)));
    } else {
        resize(mDesignedSize);
    }
    nameInnerEditFields();
    Form_Load();
}

// A form cannot reach the edit field an editable combo box or a spin box
// makes for itself; a screen reader then meets an unnamed text box. It
// takes the name of the box around it.
void ToolWindow::nameInnerEditFields()
{
    for (QComboBox* combo : findChildren<QComboBox*>()) {
        QLineEdit* edit = combo->lineEdit();
        if (edit && edit->accessibleName().isEmpty())
            edit->setAccessibleName(combo->accessibleName());
    }
    for (QAbstractSpinBox* spin : findChildren<QAbstractSpinBox*>()) {
        auto* edit = spin->findChild<QLineEdit*>();
        if (edit && edit->accessibleName().isEmpty())
            edit->setAccessibleName(spin->accessibleName());
    }
}

QWidget* ToolWindow::frame()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    return this;
}

void ToolWindow::closeWindow()
{
    frame()->close();
}

void ToolWindow::hideWindow()
{
    frame()->hide();
}
