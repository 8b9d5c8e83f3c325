#pragma once

#include "system/os_linux/messages.h"

// The thread's message queue, with Win32's order: messages come out in the order they were posted,
// and a quit message waits behind everything posted before it.
namespace os {

bool PostMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exit_code);
// Collects the window system's pending events, then takes the next message. Returns false when
// the queue is empty.
bool PeekMessage(MSG* msg, HWND window, unsigned filter_min, unsigned filter_max, unsigned remove);
// Hands the message to its window's procedure.
LRESULT DispatchMessage(const MSG* msg);
// Calls the window's procedure directly, as the window system does for messages it sends.
LRESULT SendMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);
// What a window procedure leaves to the system: closing destroys the window.
LRESULT DefWindowProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);
// Takes the window off the screen and sends it WM_DESTROY. Its drawable stays, so a context made
// on it can still be deleted in order.
bool DestroyWindow(HWND window);

}  // namespace os
