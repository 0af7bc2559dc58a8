#pragma once

#include <QString>

// What tool windows may reach of the main window.
class MainWindowAccess
{
public:
    virtual ~MainWindowAccess() = default;

    // Status-bar panels 2 (host name) and 3 (dotted local address).
    virtual QString statusPanelText(int panel) const = 0;

    virtual void setMaximised(bool maximised) = 0;
    virtual void setTopmost(bool topmost) = 0;

    // Timer1, which drives the status-bar traffic indicator.
    virtual void setTrafficTimerRunning(bool running) = 0;
    virtual bool trafficTimerRunning() const = 0;

    // Panel 4's picture: an image of ImageList1 by its 1-based position.
    virtual void setTrafficPicture(int image) = 0;

    // Whether the bandwidth window shows its traffic graph; kept in the
    // settings between runs.
    virtual bool trafficGraphShown() const = 0;
    virtual void setTrafficGraphShown(bool shown) = 0;
};
