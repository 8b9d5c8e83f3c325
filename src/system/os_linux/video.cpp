/*
 * Starts SDL's video once and keeps every registered window in one list. The lookups by SDL id and
 * by X id search that list linearly, and the at-exit restore hands it to RestoreDesktop.
 */
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "system/os_linux/desktop_restore.h"
#include "system/os_linux/last_error.h"
#include "system/os_linux/lost_display.h"
#include "system/os_linux/termination_signal.h"
#include "system/os_linux/vanished_window.h"
#include "system/os_linux/video_driver.h"
#include "system/os_linux/window_internal.h"

namespace os {
namespace {

bool g_video_ready = false;
std::vector<HWND> g_windows;

// Gives RestoreDesktop the SDL calls it needs to take a window out of full screen and to shut the
// video subsystem down.
class SdlDesktopVideo final : public DesktopVideo {
public:
    bool IsFullscreen(HWND window) override {
        return (SDL_GetWindowFlags(window->sdl_window) & SDL_WINDOW_FULLSCREEN) != 0;
    }
    void LeaveFullscreen(HWND window) override { SDL_SetWindowFullscreen(window->sdl_window, 0); }
    void Close() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

void RestoreDesktopOnExit() {
    SdlDesktopVideo video;
    RestoreDesktop(g_windows, video);
}

}  // namespace

bool EnsureVideo() {
    if (g_video_ready) return true;
    // The driver hint and the signal hint are set before SDL_InitSubSystem, which reads them when
    // it starts.
    UseX11VideoDriver();
    // SDL's own handlers would turn the signals into an SDL_QUIT that no window hears.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    WatchTerminationSignals();
    // errno is cleared first, so a failure that sets no errno is reported as ENXIO rather than as
    // a stale value.
    errno = 0;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SetLastError(errno != 0 ? static_cast<uint32_t>(errno) : static_cast<uint32_t>(ENXIO));
        return false;
    }
    g_video_ready = true;
    WatchKeyboard();
    WatchForVanishedWindows();
    WatchForLostDisplay();
    // This is reached only after a successful start, and g_video_ready stops later calls before
    // it, so the restore is registered once.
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
        // XWindowOf gives 0 when SDL does not draw through X. The test keeps 0 from matching any
        // window whose x_window is also 0.
        if (x_window != 0 && window->x_window == x_window) return window;
    }
    return nullptr;
}

void RegisterWindow(HWND window) {
    window->x_window = XWindowOf(window->sdl_window);
    window->x_connection = XConnectionOf(window->sdl_window);
    g_windows.push_back(window);
}

}  // namespace os
