#include <cctype>

#include "system/os_linux/message_queue.h"
#include "system/os_linux/termination_signal.h"
#include "system/os_linux/vanished_window.h"
#include "system/os_linux/window.h"
#include "system/os_linux/window_internal.h"

namespace os {
namespace {

WPARAM VirtualKeyOf(SDL_Keycode key) {
    if (key == SDLK_ESCAPE) return VK_ESCAPE;
    if (key >= 0 && key < 128) return static_cast<WPARAM>(std::toupper(key));
    // Keys without an ASCII code carry no meaning for the window procedure.
    return 0xFF;
}

void PostTo(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && !window->destroyed) EnqueueMessage(MSG{window, message, wParam, lParam});
}

// Size changes are sent straight to the window procedure, not queued: they must arrive even while
// someone empties the queue without dispatching.
void SendTo(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && !window->destroyed) SendMessage(window, message, wParam, lParam);
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
    HWND window = FindWindow(event.windowID);
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            SendTo(window, WM_SIZE, 0, MakeSizeParam(event.data1, event.data2));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            SendTo(window, WM_SIZE, 0, MakeSizeParam(0, 0));
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            PostTo(window, WM_PAINT, 0, 0);
            break;
        case SDL_WINDOWEVENT_MOVED:
            PostTo(window, WM_MOVE, 0, MakeSizeParam(event.data1, event.data2));
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            PostTo(window, WM_SETFOCUS, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            PostTo(window, WM_KILLFOCUS, 0, 0);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            PostTo(window, WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
}

void TranslateKeyEvent(const SDL_KeyboardEvent& event) {
    // With Alt held (or F10) a key is a system key, as on the desktop the show came from.
    const bool system_key = (event.keysym.mod & KMOD_ALT) != 0 || event.keysym.sym == SDLK_F10;
    unsigned message = 0;
    if (event.type == SDL_KEYDOWN) {
        message = system_key ? WM_SYSKEYDOWN : WM_KEYDOWN;
    } else {
        message = system_key ? WM_SYSKEYUP : WM_KEYUP;
    }
    PostTo(FindWindow(event.windowID), message, VirtualKeyOf(event.keysym.sym), event.repeat ? 1 : 0);
}

void TranslateMouseButton(const SDL_MouseButtonEvent& event) {
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    unsigned message = 0;
    if (event.button == SDL_BUTTON_LEFT) {
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    } else if (event.button == SDL_BUTTON_RIGHT) {
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    } else {
        return;
    }
    PostTo(FindWindow(event.windowID), message, 0, MakeSizeParam(event.x, event.y));
}

// Ctrl+C, SIGTERM or a hang-up closes the window that is up, as the window manager's close box
// does. A request stays pending while no such window exists.
void TranslateTerminationRequest() {
    HWND window = GetActiveWindow();
    if (window == nullptr || window->sdl_window == nullptr || window->destroyed) return;
    if (TakeTerminationRequest()) EnqueueMessage(MSG{window, WM_CLOSE, 0, 0});
}

// A window that another client destroyed is taken as closed by the user: its close message ends the
// run as a close does in each phase, and the window procedure's own shut-down follows.
void TranslateVanishedWindows() {
    while (HWND window = TakeVanishedWindow()) PostTo(window, WM_CLOSE, 0, 0);
}

}  // namespace

void PumpWindowEvents() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_WINDOWEVENT:
                TranslateWindowEvent(event.window);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                TranslateKeyEvent(event.key);
                break;
            case SDL_MOUSEMOTION:
                PostTo(FindWindow(event.motion.windowID), WM_MOUSEMOVE, 0, MakeSizeParam(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                TranslateMouseButton(event.button);
                break;
            case SDL_SYSWMEVENT:
                NoteWindowSystemEvent(*event.syswm.msg);
                break;
            case SDL_MOUSEWHEEL:
                PostTo(FindWindow(event.wheel.windowID), WM_MOUSEWHEEL, static_cast<WPARAM>(event.wheel.y * 120) << 16, 0);
                break;
            default:
                // SDL_QUIT and the rest: closing is handled per window.
                break;
        }
    }
    TranslateVanishedWindows();
    TranslateTerminationRequest();
}

}  // namespace os
