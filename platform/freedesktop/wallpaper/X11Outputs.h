#pragma once
#include <string>
#include <vector>

#include "platform/Desktop.h"

namespace hinatamado::platform::freedesktop {

// What the X server of $DISPLAY says about the desktop's layout; empty or 0
// when there is no X server or it does not say.
struct X11Layout {
    std::vector<std::string> outputNames;  // RandR output of every active monitor, in order
    std::vector<MonitorRect> outputRects;  // the place of each of those monitors
    int workspaceCount = 0;                // _NET_NUMBER_OF_DESKTOPS of the window manager
};

X11Layout ReadX11Layout();

}  // namespace hinatamado::platform::freedesktop
