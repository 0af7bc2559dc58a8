#pragma once

#include "support/fakeplatform.h"
#include "support/scripteddialogs.h"
#include "ui/toolregistry.h"
#include "ui/toolwindow.h"

#include <QTest>

#include <memory>

// A control of a window by its name; the test ends at once when there is
// none, so a renamed control fails loudly instead of crashing later.
template <typename T>
T* child(const QObject* window, const QString& name)
{
    T* found = window ? window->findChild<T*>(name) : nullptr;
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return found;
}

// What a window test stands on: a fake of every platform service, dialogs
// that answer from a script, the main window as a tool sees it, and a
// registry that opens tool windows as top-level windows. Register the
// windows the test needs, then open them; every window still open is
// destroyed with the fixture.
//
//     WindowFixture f;
//     auto* w = f.open<FrmPing>(Tool::FrmPing);
//
// A test that needs a real part (the real echo socket) sets it in
// f.platform before the first open().
class WindowFixture
{
public:
    WindowFixture()
        : platform(fakes.platform())
    {
    }
    ~WindowFixture() { closeAll(); }

    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    ToolRegistry& tools()
    {
        if (!mTools)
            mTools = std::make_unique<ToolRegistry>(platform, dialogs, &mainWindow);
        return *mTools;
    }

    template <typename Window>
    void registerTool(Tool tool)
    {
        tools().registerTool<Window>(tool);
    }

    // Registers the window's class for the tool (unless already registered)
    // and opens it.
    template <typename Window>
    Window* open(Tool tool)
    {
        if (!tools().isRegistered(tool))
            tools().registerTool<Window>(tool);
        auto* window = tools().OpenToolWindow<Window>(tool);
        if (!window)
            qFatal("tool window %d could not be opened", int(tool));
        return window;
    }

    // Destroys every open window and the registry; the next open() starts
    // afresh with the platform as it is then.
    // Closes every window, then lets the event loop run once: a click's last
    // step may be a yield, and a coroutine left waiting on it when the test
    // program ends would never finish.
    void closeAll()
    {
        mTools.reset();
        QCoreApplication::processEvents();
    }

    FakePlatform fakes;
    Platform platform;
    ScriptedDialogs dialogs;
    FakeMainWindow mainWindow;

private:
    std::unique_ptr<ToolRegistry> mTools;
};
