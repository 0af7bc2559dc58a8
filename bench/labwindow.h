#pragma once

#include "platform/linuxplatform.h"
#include "ui/qtdialogs.h"
#include "ui/toolregistry.h"

#include <cstdio>

// Whether this benchmark runs inside the network lab's client namespace;
// when not, it says so and how to get there.
inline bool insideLab(const char* program, const char* doing)
{
    if (!qEnvironmentVariableIsEmpty("HALVIX_LAB"))
        return true;
    std::fprintf(stderr,
                 "%s: %s only inside the network lab; run it through bench.sh "
                 "(tests/lab/lab-up.sh, then tests/lab/lab-exec.sh)\n",
                 program, doing);
    return false;
}

// The real platform and one tool window on it, opened as the program opens
// its windows.
template <typename Window>
class LabWindow
{
public:
    explicit LabWindow(Tool tool)
    {
        mTools.registerTool<Window>(tool);
        mWindow = mTools.OpenToolWindow<Window>(tool);
    }
    Window* operator->() const { return mWindow; }
    Window* get() const { return mWindow; }

private:
    LinuxPlatform mLinux;
    QtDialogs mDialogs;
    ToolRegistry mTools{mLinux.platform(), mDialogs};
    Window* mWindow = nullptr;
};
