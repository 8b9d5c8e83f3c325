#pragma once

// What stands behind the engine's window and device-context handles. Only the platform layer
// includes this header.
#include <SDL.h>

#include "system/os_linux/handles.h"

namespace os {

struct DeviceContext {
    Window* window = nullptr;
};

struct Window {
    SDL_Window* sdl_window = nullptr;
    DeviceContext dc{this};
};

// The window that GetActiveWindow reports; the window code registers its windows here.
void SetActiveWindow(HWND window);

}  // namespace os
