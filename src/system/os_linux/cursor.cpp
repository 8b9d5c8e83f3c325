/*
 * Keeps a Win32-style display counter and, once SDL video is up, shows the cursor while it is zero
 * or more.
 */
#include "system/os_linux/cursor.h"

#include <SDL.h>

namespace os {
namespace {

int g_display_counter = 0;

}  // namespace

int ShowCursor(bool show) {
    g_display_counter += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(g_display_counter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return g_display_counter;
}

}  // namespace os
