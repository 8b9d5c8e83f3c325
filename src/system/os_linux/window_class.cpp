/*
 * Keeps window classes by name and creates SDL-backed GL windows from them. Each Window is owned
 * by g_window_storage and handed out as a raw HWND. CreateWindowEx needs a registered class and a
 * running video subsystem. It then registers the window for lookups, makes it active and sends
 * WM_CREATE, in that order, so the window procedure can already find the window through the
 * lookups.
 */
#include "system/os_linux/window_class.h"

#include <map>
#include <memory>
#include <vector>

#include "system/os_linux/display_mode_internal.h"
#include "system/os_linux/last_error.h"
#include "system/os_linux/message_queue.h"
#include "system/os_linux/window.h"
#include "system/os_linux/window_internal.h"

namespace os {
namespace {

constexpr uint32_t ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr uint32_t ERROR_CLASS_ALREADY_EXISTS = 1410;

std::map<std::string, WNDCLASS> g_classes;
// Windows live until the process ends, as their handles are kept in the run settings.
std::vector<std::unique_ptr<Window>> g_window_storage;

// The pixel format every GL window gets: RGB 8-8-8, no alpha, 24-bit depth, no stencil or
// accumulation, double-buffered. X11 fixes it when the window is made.
void RequestGlPixelFormat() {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

}  // namespace

bool RegisterClass(const WNDCLASS& window_class) {
    // An empty name or a missing procedure fails without setting the last error.
    if (window_class.lpszClassName.empty() || window_class.lpfnWndProc == nullptr) return false;
    // emplace leaves an existing entry untouched, so a second registration under the same name
    // keeps the first class.
    if (!g_classes.emplace(window_class.lpszClassName, window_class).second) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return false;
    }
    return true;
}

bool AdjustWindowRectEx(RECT* /*rect*/, unsigned /*style*/, bool /*menu*/, unsigned /*ex_style*/) { return true; }

HWND CreateWindowEx(unsigned /*ex_style*/, const std::string& class_name, const std::string& title, unsigned style,
                    int x, int y, int width, int height, HWND /*parent*/, HINSTANCE /*instance*/) {
    const auto window_class = g_classes.find(class_name);
    if (window_class == g_classes.end()) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (!EnsureVideo()) return nullptr;

    SDL_DisplayMode fullscreen_mode;
    // The window goes full screen only when the style has WS_POPUP and a full-screen display
    // change is pending.
    const bool fullscreen = (style & WS_POPUP) && PendingFullscreenMode(&fullscreen_mode);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (style & WS_POPUP) flags |= SDL_WINDOW_BORDERLESS;
    // Every WS_OVERLAPPEDWINDOW bit must be present. For example, a style of 0x00C00000 holds only
    // some of them and is not resizable.
    if ((style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW) flags |= SDL_WINDOW_RESIZABLE;

    // The GL attributes apply to the next window SDL creates, so they are set right before each
    // SDL_CreateWindow.
    RequestGlPixelFormat();
    SDL_Window* sdl = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    if (sdl == nullptr) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (fullscreen) {
        SDL_SetWindowDisplayMode(sdl, &fullscreen_mode);
        SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN);
    }

    auto window = std::make_unique<Window>();
    window->sdl_window = sdl;
    window->proc = window_class->second.lpfnWndProc;
    HWND handle = window.get();
    // The handle stays valid after the move, because it points to the heap object that the
    // unique_ptr owns.
    g_window_storage.push_back(std::move(window));
    RegisterWindow(handle);
    SetActiveWindow(handle);
    SendMessage(handle, WM_CREATE, 0, 0);
    return handle;
}

int GetSystemMetrics(int index) {
    if (!EnsureVideo()) return 0;
    SDL_DisplayMode mode;
    // A pending full-screen mode takes precedence over the desktop mode. For example, a pending
    // 1024 x 768 mode makes SM_CXSCREEN 1024 before the switch happens. Any other index, or no
    // mode at all, gives 0.
    if (!PendingFullscreenMode(&mode) && SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
    return index == SM_CXSCREEN ? mode.w : index == SM_CYSCREEN ? mode.h : 0;
}

bool SetForegroundWindow(HWND window) {
    if (window == nullptr || window->sdl_window == nullptr) return false;
    SDL_RaiseWindow(window->sdl_window);
    SetActiveWindow(window);
    return true;
}

HWND SetFocus(HWND window) {
    // Returns the active window but leaves it unchanged; only the input focus moves.
    HWND previous = GetActiveWindow();
    if (window != nullptr && window->sdl_window != nullptr) SDL_SetWindowInputFocus(window->sdl_window);
    return previous;
}

}  // namespace os
