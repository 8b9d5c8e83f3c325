#include "system/os_linux/keyboard.h"

#include <atomic>

#include "system/os_linux/messages.h"
#include "system/os_linux/window_internal.h"

namespace os {
namespace {

std::atomic<bool> g_escape_pressed{false};

// Sees every event as the window system delivers it, before anyone takes it from the queue, so a
// press is noticed even when the queue is drained elsewhere.
int LatchKeyPresses(void* /*userdata*/, SDL_Event* event) {
    if (event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_ESCAPE) g_escape_pressed = true;
    return 1;
}

}  // namespace

void WatchKeyboard() { SDL_AddEventWatch(LatchKeyPresses, nullptr); }

int16_t GetAsyncKeyState(unsigned virtual_key) {
    if (virtual_key != VK_ESCAPE || SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
    SDL_PumpEvents();
    int16_t state = 0;
    if (SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_ESCAPE]) state |= static_cast<int16_t>(0x8000);
    if (g_escape_pressed.exchange(false)) state |= 1;
    return state;
}

}  // namespace os
