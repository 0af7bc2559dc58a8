#pragma once

#include "ui/toolregistry.h"

#include <QCoroTask>
#include <QIcon>
#include <QWidget>

class QPushButton;

class Dialogs;
struct Platform;

// The base of every tool window: a child window of the main window with its
// icon from the tool icon list, its designed size, and the shared services.
// The registry runs load() once after construction: it sets the icon and the
// size, then runs the window's own Form_Load.
//
// Enter anywhere in the window presses its main button (the push button
// whose `default` property the form sets), then lets pending events run; a
// control that takes Enter for itself (a multi-line box, a list that opens
// its row) accepts the key and keeps it.
class ToolWindow : public QWidget
{
    Q_OBJECT

public:
    ToolWindow(ToolRegistry& tools, const QIcon& icon, QSize designedSize);

    void load();

    // The widget that carries the window frame: the MDI child window around
    // this one, or this window itself when it stands alone.
    QWidget* frame();

    // Closes the window for good, as its close box does.
    void closeWindow();
    // Hides the window; OpenToolWindow shows it again as it was left.
    void hideWindow();

    // A new icon for the window and its frame, after load() too.
    void setIcon(const QIcon& icon);

    // The button Enter presses, or null.
    QPushButton* mainButton() const;
    QCoro::Task<> pressMainButton();

protected:
    virtual void Form_Load() {}
    void keyPressEvent(QKeyEvent* event) override;

    ToolRegistry& tools() const { return mTools; }
    const Platform& platform() const { return mTools.platform(); }
    Dialogs& dialogs() const { return mTools.dialogs(); }

private:
    void nameInnerEditFields();

    ToolRegistry& mTools;
    QIcon mIcon;
    QSize mDesignedSize;
};
