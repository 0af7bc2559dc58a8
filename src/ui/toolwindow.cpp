#include "toolwindow.h"

#include <QMdiSubWindow>

ToolWindow::ToolWindow(ToolRegistry& tools, const QIcon& icon, QSize designedSize)
    : mTools(tools)
    , mIcon(icon)
    , mDesignedSize(designedSize)
{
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
    Form_Load();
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
