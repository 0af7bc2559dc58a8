#pragma once

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

// Opens the context menu of a list or text box as a right click near its
// top left corner does, and returns it.
inline QMenu* openContextMenu(QAbstractScrollArea* area)
{
    const QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, area->viewport()->mapToGlobal(at));
    QApplication::sendEvent(area->viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        qFatal("no context menu");
    return menu;
}

// The menu's entry with this text, mnemonic and shortcut left out.
inline QAction* menuEntry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text().remove(u'&').section(u'\t', 0, 0) == text)
            return action;
    }
    return nullptr;
}

// Clicks the entry as a user does.
inline void chooseFromMenu(QMenu* menu, const QString& text)
{
    QAction* action = menuEntry(menu, text);
    if (!action)
        qFatal("no menu entry %s", qPrintable(text));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}
