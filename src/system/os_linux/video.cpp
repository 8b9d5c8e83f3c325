#include <cerrno>
#include <cstdlib>
#include <vector>

#include "system/os_linux/last_error.h"
#include "system/os_linux/lost_display.h"
#include "system/os_linux/termination_signal.h"
#include "system/os_linux/vanished_window.h"
#include "system/os_linux/window_internal.h"

namespace os {
namespace {

bool g_video_ready = false;
std::vector<HWND> g_windows;

// A full-screen mode change on X11 outlives the process unless it is undone: every end of the
// process (normal return, exit(1), the fatal exit) passes through here.
void RestoreDesktopOnExit() {
    // With the connection broken nothing can be asked of the server through it any more.
    if (DisplayLost()) return;
    bool any_vanished = false;
    for (HWND window : g_windows) {
        // SDL put the desktop's mode back when the X server reported a vanished window unmapped.
        if (window->vanished) {
            any_vanished = true;
            continue;
        }
        if (window->sdl_window && (SDL_GetWindowFlags(window->sdl_window) & SDL_WINDOW_FULLSCREEN)) {
            SDL_SetWindowFullscreen(window->sdl_window, 0);
        }
    }
    // Closing the display after a window vanished under the driver could leave the driver's
    // teardown waiting for its threads without end; the end of the process releases all the same.
    if (!any_vanished) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

bool EnsureVideo() {
    if (g_video_ready) return true;
    // The GL context comes from GLX (what Debian's GLEW loads through); a user's own choice of
    // video driver still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // SDL's own handlers would turn the signals into an SDL_QUIT that no window hears.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    WatchTerminationSignals();
    errno = 0;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SetLastError(errno != 0 ? static_cast<uint32_t>(errno) : static_cast<uint32_t>(ENXIO));
        return false;
    }
    g_video_ready = true;
    WatchKeyboard();
    WatchForVanishedWindows();
    WatchForLostDisplay();
    std::atexit(RestoreDesktopOnExit);
    return true;
}

HWND FindWindow(uint32_t sdl_window_id) {
    SDL_Window* sdl = SDL_GetWindowFromID(sdl_window_id);
    for (HWND window : g_windows) {
        if (window->sdl_window == sdl) return window;
    }
    return nullptr;
}

HWND FindXWindow(unsigned long x_window) {
    for (HWND window : g_windows) {
        if (x_window != 0 && window->x_window == x_window) return window;
    }
    return nullptr;
}

void RegisterWindow(HWND window) {
    window->x_window = XWindowOf(window->sdl_window);
    g_windows.push_back(window);
}

}  // namespace os
