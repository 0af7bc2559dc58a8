#pragma once

#include "ui/tool.h"

#include <QList>
#include <QMdiArea>
#include <QPointer>
#include <functional>
#include <map>

class Dialogs;
class MainWindowAccess;
class ToolWindow;
#include "platform/platform.h"

// Knows how to make each tool window and keeps the one open instance of
// each. Windows reach the platform, the dialogs, the main window and each
// other only through here.
class ToolRegistry
{
public:
    using Factory = std::function<ToolWindow*(ToolRegistry&)>;

    // Tool windows become child windows of the area; without an area (tests
    // of one window) they are top-level windows.
    ToolRegistry(const Platform& platform, Dialogs& dialogs, MainWindowAccess* mainWindow = nullptr,
                 QMdiArea* area = nullptr);
    // Destroys every open tool window, so that their running operations end
    // through their guards before the services they use go.
    ~ToolRegistry();

    ToolRegistry(const ToolRegistry&) = delete;
    ToolRegistry& operator=(const ToolRegistry&) = delete;

    void registerTool(Tool tool, Factory factory);
    bool isRegistered(Tool tool) const { return mFactories.count(tool) != 0; }
    // Every tool that has a window, in the order of the enumeration.
    QList<Tool> registeredTools() const;
    template <typename Window>
    void registerTool(Tool tool)
    {
        registerTool(tool, [](ToolRegistry& tools) -> ToolWindow* { return new Window(tools); });
    }

    // Creates the window if it is not open (its load step runs), shows it and
    // gives it the focus, which brings it to the front. Returns the window,
    // or null for a tool that cannot be made.
    ToolWindow* OpenToolWindow(Tool tool);

    template <typename Window>
    Window* OpenToolWindow(Tool tool)
    {
        return qobject_cast<Window*>(OpenToolWindow(tool));
    }

    // Opens the tool and hands it out by one of the typed interfaces it
    // implements (PortScanTarget...); null when it has none of that type.
    template <typename Interface>
    Interface* openAs(Tool tool)
    {
        return dynamic_cast<Interface*>(OpenToolWindow(tool));
    }

    // The open window of a tool, or null.
    ToolWindow* find(Tool tool) const;

    // Destroys every open tool window at once, without asking them.
    void destroyAll();

    const Platform& platform() const { return mPlatform; }
    Dialogs& dialogs() const { return mDialogs; }
    MainWindowAccess* mainWindow() const { return mMainWindow; }

private:
    ToolWindow* create(Tool tool);
    static void focusInside(ToolWindow* window);
    void keepInsideArea(QWidget* frame) const;

    const Platform mPlatform;
    Dialogs& mDialogs;
    MainWindowAccess* mMainWindow;
    QPointer<QMdiArea> mArea;
    std::map<Tool, Factory> mFactories;
    std::map<Tool, QPointer<ToolWindow>> mOpen;
};
