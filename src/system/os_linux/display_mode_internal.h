#pragma once

#include <SDL.h>

namespace os {

// The mode of the last full-screen display change, if one is in force.
bool PendingFullscreenMode(SDL_DisplayMode* mode);

}  // namespace os
