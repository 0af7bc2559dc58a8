#include "ui/toolregistry.h"

#include "ui/toolwindow.h"

#include <QMdiSubWindow>

#include <algorithm>

ToolRegistry::ToolRegistry(const Platform& platform, Dialogs& dialogs, MainWindowAccess* mainWindow,
                           QMdiArea* area)
    : mPlatform(platform)
    , mDialogs(dialogs)
    , mMainWindow(mainWindow)
    , mArea(area)
{
}

ToolRegistry::~ToolRegistry()
{
    destroyAll();
}

void ToolRegistry::destroyAll()
{
    for (auto& [tool, window] : mOpen) {
        if (window)
            delete window->frame();
    }
    mOpen.clear();
}

void ToolRegistry::registerTool(Tool tool, Factory factory)
{
    mFactories[tool] = std::move(factory);
}

QList<Tool> ToolRegistry::registeredTools() const
{
    QList<Tool> tools;
    for (const auto& entry : mFactories)
        tools << entry.first;
    return tools;
}

ToolWindow* ToolRegistry::find(Tool tool) const
{
    const auto it = mOpen.find(tool);
    return it == mOpen.end() ? nullptr : it->second.data();
}

ToolWindow* ToolRegistry::OpenToolWindow(Tool tool)
{
    ToolWindow* window = find(tool);
    const bool created = !window;
    if (created)
        window = create(tool);
    if (!window)
        return nullptr;

    QWidget* frame = window->frame();
    frame->show();
    if (created && mArea && frame != window)
        keepInsideArea(frame);
    if (frame->isMinimized())
        frame->showNormal();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && mArea)
        mArea->setActiveSubWindow(sub);
    else {
        frame->raise();
        frame->activateWindow();
    }
    focusInside(window);
    return window;
}

// The MDI area puts a new window where it overlaps least, which can be
// partly outside the visible area; pull it back in as far as it fits.
void ToolRegistry::keepInsideArea(QWidget* frame) const
{
    const QRect visible = mArea->viewport()->rect();
    QRect placed = frame->geometry();
    if (placed.right() > visible.right())
        placed.moveRight(visible.right());
    if (placed.bottom() > visible.bottom())
        placed.moveBottom(visible.bottom());
    placed.moveTopLeft(QPoint(std::max(placed.left(), 0), std::max(placed.top(), 0)));
    frame->move(placed.topLeft());
}

// The keyboard goes to the control that had it when the window was left, or
// on first opening to the first control in tab order, so that typing and
// Enter work at once.
void ToolRegistry::focusInside(ToolWindow* window)
{
    QWidget* target = window->focusWidget();
    for (QWidget* w = window->nextInFocusChain(); !target && w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window))
            target = w;
    }
    (target ? target : window)->setFocus(Qt::OtherFocusReason);
}

ToolWindow* ToolRegistry::create(Tool tool)
{
    const auto factory = mFactories.find(tool);
    if (factory == mFactories.end())
        return nullptr;

    ToolWindow* window = factory->second(*this);
    if (!window)
        return nullptr;
    mOpen[tool] = window;
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (mArea) {
        QMdiSubWindow* sub = mArea->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->load();
    return window;
}
