/*
 * Carries out the window calls on one of two backings: an SDL window for GL windows, or a
 * WindowFrame for dialogs drawn by a toolkit. A handle with neither backing, or a null handle,
 * changes nothing. The active window is a single process-wide pointer.
 */
#include "system/os_linux/window.h"

#include "system/os_linux/window_internal.h"

namespace os {
namespace {

HWND g_active_window = nullptr;

// Both accept a null handle, so each call below can try SDL first and fall back to the frame.
SDL_Window* SdlWindowOf(HWND window) { return window ? window->sdl_window : nullptr; }
WindowFrame* FrameOf(HWND window) { return window ? window->frame : nullptr; }

}  // namespace

void SetActiveWindow(HWND window) { g_active_window = window; }

HWND GetActiveWindow() { return g_active_window; }

void SetOverlappedWindowStyle(HWND window) {
    if (SDL_Window* sdl = SdlWindowOf(window)) {
        SDL_SetWindowBordered(sdl, SDL_TRUE);
        SDL_SetWindowResizable(sdl, SDL_TRUE);
        SDL_SetWindowAlwaysOnTop(sdl, SDL_FALSE);
        SDL_ShowWindow(sdl);
    } else if (WindowFrame* frame = FrameOf(window)) {
        frame->SetOverlappedStyle();
    }
}

void SetWindowPos(HWND window, int x, int y, int width, int height) {
    if (SDL_Window* sdl = SdlWindowOf(window)) {
        SDL_SetWindowPosition(sdl, x, y);
        SDL_SetWindowSize(sdl, width, height);
        SDL_ShowWindow(sdl);
    } else if (WindowFrame* frame = FrameOf(window)) {
        frame->SetPos(x, y, width, height);
    }
}

void ShowWindow(HWND window, int command) {
    if (SDL_Window* sdl = SdlWindowOf(window)) {
        if (command == SW_HIDE) {
            SDL_HideWindow(sdl);
        } else {
            // SW_RESTORE restores the window before showing it; any other command except SW_HIDE
            // only shows it.
            if (command == SW_RESTORE) SDL_RestoreWindow(sdl);
            SDL_ShowWindow(sdl);
        }
    } else if (WindowFrame* frame = FrameOf(window)) {
        // Dialog frames are never hidden this way; they go with their dialog.
        if (command != SW_HIDE) frame->Show();
    }
}

HDC GetDC(HWND window) { return window ? &window->dc : nullptr; }

bool SwapBuffers(HDC dc) {
    HWND window = dc ? dc->window : nullptr;
    // A vanished window is never swapped, because the server no longer knows it. The call then
    // returns false, as it does without a current GL context.
    SDL_Window* sdl = window && !window->vanished ? window->sdl_window : nullptr;
    if (sdl == nullptr || SDL_GL_GetCurrentContext() == nullptr) return false;
    SDL_GL_SwapWindow(sdl);
    return true;
}

}  // namespace os
