#pragma once

#include "system/os_linux/handles.h"

namespace os {

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_RESTORE = 9;

// The calling thread's active window, or nullptr before any window exists.
HWND GetActiveWindow();

// A plain visible, resizable window with a frame (overlapped style, no extended style).
void SetOverlappedWindowStyle(HWND window);
// Moves and sizes the window and shows it.
void SetWindowPos(HWND window, int x, int y, int width, int height);
void ShowWindow(HWND window, int command);

HDC GetDC(HWND window);
// Presents the back buffer of the window behind the device context.
bool SwapBuffers(HDC dc);

}  // namespace os
