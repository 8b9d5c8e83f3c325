#include "system/os_linux/desktop_restore.h"

#include "system/os_linux/lost_display.h"

namespace os {

void RestoreDesktop(const std::vector<HWND>& windows, DesktopVideo& video) {
    bool keep_open = false;
    for (HWND window : windows) {
        // SDL put the desktop's mode back when the X server reported a vanished window unmapped.
        // Closing the display after a window vanished under the driver could leave the driver's
        // teardown waiting for its threads without end; the end of the process releases all the same.
        if (window->vanished || ConnectionLost(window->x_connection)) {
            keep_open = true;
            continue;
        }
        if (window->sdl_window != nullptr && video.IsFullscreen(window)) video.LeaveFullscreen(window);
    }
    if (!keep_open) video.Close();
}

}  // namespace os
