/*
 * Posted messages wait in one global deque, oldest first. PeekMessage collects the window system's
 * pending events before it looks at the front. DispatchMessage and SendMessage call the window's
 * procedure at once, and return 0 when there is no window or no procedure.
 */
#include "system/os_linux/message_queue.h"

#include <deque>

#include "system/os_linux/window_internal.h"

namespace os {
namespace {

std::deque<MSG> g_queue;

}  // namespace

void EnqueueMessage(const MSG& msg) { g_queue.push_back(msg); }

bool PostMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) {
    EnqueueMessage(MSG{window, message, wParam, lParam});
    return true;
}

void PostQuitMessage(int exit_code) {
    EnqueueMessage(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exit_code), 0});
}

// The window and filter arguments are ignored, so any message can come out. Without PM_REMOVE the
// same front message is returned again on the next call.
bool PeekMessage(MSG* msg, HWND /*window*/, unsigned /*filter_min*/, unsigned /*filter_max*/, unsigned remove) {
    PumpWindowEvents();
    if (g_queue.empty()) return false;
    *msg = g_queue.front();
    if (remove & PM_REMOVE) g_queue.pop_front();
    return true;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (msg->hwnd == nullptr || msg->hwnd->proc == nullptr) return 0;
    return msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT SendMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (window == nullptr || window->proc == nullptr) return 0;
    return window->proc(window, message, wParam, lParam);
}

LRESULT DefWindowProc(HWND window, unsigned message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    if (message == WM_CLOSE) DestroyWindow(window);
    return 0;
}

bool DestroyWindow(HWND window) {
    // The window is marked destroyed before WM_DESTROY goes out, so a DestroyWindow reached again
    // from that handling returns false instead of sending a second WM_DESTROY.
    if (window == nullptr || window->destroyed) return false;
    window->destroyed = true;
    // SDL would wait for the X server to report a vanished window unmapped.
    if (window->sdl_window && !window->vanished) SDL_HideWindow(window->sdl_window);
    SendMessage(window, WM_DESTROY, 0, 0);
    return true;
}

}  // namespace os
