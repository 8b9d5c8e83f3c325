#pragma once

namespace os {

// True when an SDL_VIDEODRIVER setting (one driver or a list separated by commas, tried in order)
// puts a driver other than x11 first; false for none, an empty one, or x11 first.
bool PutsAnotherVideoDriverFirst(const char* setting);

// The GL context comes from GLX (what Debian's GLEW loads through) and the window code speaks to
// X11 directly: any other SDL video driver the user names cannot show the program, so SDL is made
// to use x11 over it, and the log says what was set aside. Called before SDL's video starts.
void UseX11VideoDriver();

}  // namespace os
