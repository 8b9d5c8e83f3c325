#include "system/os_linux/vanished_window.h"

#include <SDL_syswm.h>

#include <vector>

#include "system/os_linux/window_internal.h"

namespace os {
namespace {

// GLX numbers its errors from a base the server gives; these two name a drawable that is gone.
constexpr int kGlxBadDrawable = 2;
constexpr int kGlxBadWindow = 12;

XErrorHandler g_sdl_error_handler = nullptr;
int g_glx_error_base = -1;
std::vector<HWND> g_newly_vanished;

void MarkVanished(HWND window) {
    if (window->vanished) return;
    window->vanished = true;
    g_newly_vanished.push_back(window);
}

bool SaysTheWindowIsGone(const XErrorEvent& error) {
    if (error.error_code == BadWindow || error.error_code == BadDrawable) return true;
    const int glx_error = error.error_code - g_glx_error_base;
    return g_glx_error_base >= 0 && (glx_error == kGlxBadDrawable || glx_error == kGlxBadWindow);
}

// Between a window's destruction and its notice, every swap of its buffers fails with an error,
// and so do SDL's requests about it at shut-down. SDL's handler answers any error by restoring the
// display modes with further requests, which deadlocks inside Xlib's reply handling: an error
// saying the window does not exist is taken as its destruction, and no error about a window known
// to be gone goes further.
int FilterVanishedWindowErrors(Display* display, XErrorEvent* error) {
    HWND window = FindXWindow(error->resourceid);
    if (window != nullptr && (window->vanished || SaysTheWindowIsGone(*error))) {
        MarkVanished(window);
        return 0;
    }
    return g_sdl_error_handler != nullptr ? g_sdl_error_handler(display, error) : 0;
}

// What SDL knows of the window's X11 side; false when SDL does not draw it through X.
bool X11InfoOf(SDL_Window* window, SDL_SysWMinfo* info) {
    SDL_VERSION(&info->version);
    return window != nullptr && SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11;
}

}  // namespace

void WatchForVanishedWindows() {
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    g_sdl_error_handler = XSetErrorHandler(FilterVanishedWindowErrors);
}

void NoteWindowSystemEvent(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11 || message.msg.x11.event.type != DestroyNotify) return;
    if (HWND window = FindXWindow(message.msg.x11.event.xdestroywindow.window)) MarkVanished(window);
}

HWND TakeVanishedWindow() {
    if (g_newly_vanished.empty()) return nullptr;
    HWND window = g_newly_vanished.front();
    g_newly_vanished.erase(g_newly_vanished.begin());
    return window;
}

unsigned long XWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!X11InfoOf(window, &info)) return 0;
    int opcode = 0;
    int first_event = 0;
    int first_error = 0;
    if (g_glx_error_base < 0 && XQueryExtension(info.info.x11.display, "GLX", &opcode, &first_event, &first_error)) {
        g_glx_error_base = first_error;
    }
    return info.info.x11.window;
}

const void* XConnectionOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    return X11InfoOf(window, &info) ? info.info.x11.display : nullptr;
}

}  // namespace os
