#pragma once

// A full-screen mode change on X11 outlives the process unless it is undone: every end of the
// process (normal return, exit(1), the fatal exit) puts the desktop back.
#include <vector>

#include "system/os_linux/window_internal.h"

namespace os {

// What putting the desktop back asks of the video layer (SDL in the program).
class DesktopVideo {
public:
    virtual ~DesktopVideo() = default;
    virtual bool IsFullscreen(HWND window) = 0;
    virtual void LeaveFullscreen(HWND window) = 0;
    // Closes the video subsystem and its connection to the display.
    virtual void Close() = 0;
};

// Takes every window out of full screen and closes the video subsystem, asking nothing of a
// connection that broke or about a window the X server no longer knows.
void RestoreDesktop(const std::vector<HWND>& windows, DesktopVideo& video);

}  // namespace os
