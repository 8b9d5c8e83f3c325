#pragma once

// A window that another client destroys (a window manager's kill, xkill, a compositor that goes
// down) gets no close request: the X server tells of it only through a DestroyNotify and through
// errors for every later request that names it. SDL turns neither into an event of its own.
#include <SDL.h>

#include "system/os_linux/handles.h"

namespace os {

// Asks SDL for the window system's raw events and puts a filter in front of SDL's X error handler.
void WatchForVanishedWindows();
// Marks the window a DestroyNotify names as vanished.
void NoteWindowSystemEvent(const SDL_SysWMmsg& message);
// A window that vanished since the previous call, each once; nullptr when there is none.
HWND TakeVanishedWindow();
// The X server's id of an SDL window, or 0 when SDL does not draw through X. The first call also
// learns how the server numbers GLX's errors.
unsigned long XWindowOf(SDL_Window* window);
// SDL's connection to the X server (an Xlib Display) behind the window, or null.
const void* XConnectionOf(SDL_Window* window);

}  // namespace os
