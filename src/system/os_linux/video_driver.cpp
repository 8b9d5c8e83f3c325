/*
 * Makes SDL use its x11 video driver whatever SDL_VIDEODRIVER names, and logs only when another
 * driver would have come first.
 */
#include "system/os_linux/video_driver.h"

#include <SDL.h>

#include <cstring>

#include "util/log/log.h"
#include "util/log/printable_text.h"

namespace os {

bool PutsAnotherVideoDriverFirst(const char* setting) {
    if (setting == nullptr || *setting == '\0') return false;
    const size_t first_length = std::strcspn(setting, ",");
    // For example, "X11,wayland" has a first length of 3 and matches case-insensitively, giving
    // false; "x11vnc" has a first length of 6, giving true.
    return first_length != 3 || SDL_strncasecmp(setting, "x11", 3) != 0;
}

void UseX11VideoDriver() {
    const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (PutsAnotherVideoDriverFirst(chosen)) {
        LogMsg("Video driver '{}' set aside: the program needs X11 and GLX, so it uses x11", PrintableText(chosen));
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
}

}  // namespace os
