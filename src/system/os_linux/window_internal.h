#pragma once

// What stands behind the engine's window and device-context handles. Only the platform layer
// includes this header.
#include <SDL.h>

#include <string>

#include "system/os_linux/messages.h"

namespace os {

struct DeviceContext {
    Window* window = nullptr;
};

// A window that a widget toolkit draws instead of SDL (a dialog): what the window calls need of it.
class WindowFrame {
public:
    virtual ~WindowFrame() = default;
    virtual void SetOverlappedStyle() = 0;
    virtual void SetPos(int x, int y, int width, int height) = 0;
    virtual void Show() = 0;
};

struct Window {
    SDL_Window* sdl_window = nullptr;
    WindowFrame* frame = nullptr;
    DeviceContext dc{this};
    WNDPROC proc = nullptr;
    bool destroyed = false;
    // The X server's id of an SDL window; 0 for a dialog's frame.
    unsigned long x_window = 0;
    // SDL's connection to the X server (an Xlib Display) that the window lives on; null for a
    // dialog's frame.
    const void* x_connection = nullptr;
    // Destroyed by another client (a window manager's kill, xkill): the X server knows it no more,
    // so nothing may be asked of it about the window, and SDL must not wait for it to change.
    bool vanished = false;
};

// The window that GetActiveWindow reports; the window code registers its windows here.
void SetActiveWindow(HWND window);

// Brings up the video subsystem once; false (with the last error set) when there is no display.
bool EnsureVideo();

// The window behind an SDL window id, or nullptr.
HWND FindWindow(uint32_t sdl_window_id);
// The window behind an X server's window id, or nullptr.
HWND FindXWindow(unsigned long x_window);
void RegisterWindow(HWND window);

// Turns pending window-system events into queued messages.
void PumpWindowEvents();

// Appends to the thread's queue (used by the event translation).
void EnqueueMessage(const MSG& msg);

// Records key presses as they arrive, for GetAsyncKeyState.
void WatchKeyboard();

}  // namespace os
