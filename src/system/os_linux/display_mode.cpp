/*
 * Maps display-mode queries and changes onto display 0 through SDL. EnumDisplaySettings reports
 * modes from a replaceable source or from SDL. ChangeDisplaySettings checks a requested mode
 * against SDL's list and, under CDS_FULLSCREEN, records it as pending. PendingFullscreenMode hands
 * that recorded mode to the window code, while a null mode clears it and takes the active window
 * out of full screen.
 */
#include "system/os_linux/display_mode.h"

#include <utility>

#include "system/os_linux/display_mode_internal.h"
#include "system/os_linux/window.h"
#include "system/os_linux/window_internal.h"

namespace os {
namespace {

// The mode a full-screen change asked for; empty when the desktop's own mode is in force.
bool g_fullscreen_pending = false;
DisplayModeSource g_mode_source;
SDL_DisplayMode g_fullscreen_mode{};

// Formats of 24 and of 32 bits both report 32, so a request for 32 matches either; a 16-bit format
// reports 16.
uint32_t BitsPerPel(const SDL_DisplayMode& mode) {
    // A 24-bit-deep X visual is what a 32-bit desktop mode means.
    return SDL_BITSPERPIXEL(mode.format) >= 24 ? 32u : SDL_BITSPERPIXEL(mode.format);
}

// Takes the first of SDL's modes whose size matches, and compares depth only when DM_BITSPERPEL is
// set; for example, 800x600 without that flag matches the first 800x600 of any depth. Modes that
// SDL fails to report are skipped.
bool FindExactMode(const DEVMODE& wanted, SDL_DisplayMode* found) {
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        if (static_cast<uint32_t>(mode.w) != wanted.dmPelsWidth || static_cast<uint32_t>(mode.h) != wanted.dmPelsHeight) continue;
        if ((wanted.dmFields & DM_BITSPERPEL) && BitsPerPel(mode) != wanted.dmBitsPerPel) continue;
        *found = mode;
        return true;
    }
    return false;
}

}  // namespace

bool EnumDisplaySettings(int index, DEVMODE* mode) {
    // A set source replaces SDL entirely, so it needs no video subsystem.
    if (g_mode_source) return g_mode_source(index, mode);
    if (!EnsureVideo()) return false;
    SDL_DisplayMode sdl_mode;
    // A negative index or one past the count gives false, which ends a caller's enumeration loop.
    if (index < 0 || index >= SDL_GetNumDisplayModes(0) || SDL_GetDisplayMode(0, index, &sdl_mode) != 0) return false;
    mode->dmPelsWidth = static_cast<uint32_t>(sdl_mode.w);
    mode->dmPelsHeight = static_cast<uint32_t>(sdl_mode.h);
    mode->dmBitsPerPel = BitsPerPel(sdl_mode);
    mode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    return true;
}

void SetDisplayModeSource(DisplayModeSource source) { g_mode_source = std::move(source); }

long ChangeDisplaySettings(const DEVMODE* mode, unsigned flags) {
    if (mode == nullptr) {
        // Clearing the flag keeps a window made later from going full screen in the old mode; with
        // no active window there is nothing to restore.
        g_fullscreen_pending = false;
        HWND active = GetActiveWindow();
        if (active == nullptr || active->sdl_window == nullptr) return DISP_CHANGE_SUCCESSFUL;
        return SDL_SetWindowFullscreen(active->sdl_window, 0) == 0 ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_FAILED;
    }
    if (!EnsureVideo()) return DISP_CHANGE_FAILED;
    SDL_DisplayMode found;
    if (!FindExactMode(*mode, &found)) return DISP_CHANGE_BADMODE;
    // Without CDS_FULLSCREEN the mode is only checked to exist, and any pending mode stays as it
    // was.
    if (flags & CDS_FULLSCREEN) {
        g_fullscreen_pending = true;
        g_fullscreen_mode = found;
    }
    return DISP_CHANGE_SUCCESSFUL;
}

bool PendingFullscreenMode(SDL_DisplayMode* mode) {
    // The out parameter is written only when a mode is pending.
    if (g_fullscreen_pending) *mode = g_fullscreen_mode;
    return g_fullscreen_pending;
}

}  // namespace os
