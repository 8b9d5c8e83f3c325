#include "system/os_linux/window.h"

#include "system/os_linux/window_internal.h"

namespace os {
namespace {

HWND g_active_window = nullptr;

SDL_Window* SdlWindowOf(HWND window) { return window ? window->sdl_window : nullptr; }

}  // namespace

void SetActiveWindow(HWND window) { g_active_window = window; }

HWND GetActiveWindow() { return g_active_window; }

void SetOverlappedWindowStyle(HWND window) {
    if (SDL_Window* sdl = SdlWindowOf(window)) {
        SDL_SetWindowBordered(sdl, SDL_TRUE);
        SDL_SetWindowResizable(sdl, SDL_TRUE);
        SDL_SetWindowAlwaysOnTop(sdl, SDL_FALSE);
        SDL_ShowWindow(sdl);
    }
}

void SetWindowPos(HWND window, int x, int y, int width, int height) {
    if (SDL_Window* sdl = SdlWindowOf(window)) {
        SDL_SetWindowPosition(sdl, x, y);
        SDL_SetWindowSize(sdl, width, height);
        SDL_ShowWindow(sdl);
    }
}

void ShowWindow(HWND window, int command) {
    SDL_Window* sdl = SdlWindowOf(window);
    if (sdl == nullptr) return;
    if (command == SW_RESTORE) SDL_RestoreWindow(sdl);
    SDL_ShowWindow(sdl);
}

HDC GetDC(HWND window) { return window ? &window->dc : nullptr; }

bool SwapBuffers(HDC dc) {
    SDL_Window* sdl = dc ? SdlWindowOf(dc->window) : nullptr;
    if (sdl == nullptr || SDL_GL_GetCurrentContext() == nullptr) return false;
    SDL_GL_SwapWindow(sdl);
    return true;
}

}  // namespace os
