#pragma once

#include <string>

#include "system/os_linux/messages.h"

namespace os {

inline constexpr unsigned CS_VREDRAW = 0x0001;
inline constexpr unsigned CS_HREDRAW = 0x0002;
inline constexpr unsigned CS_OWNDC = 0x0020;

inline constexpr unsigned WS_OVERLAPPEDWINDOW = 0x00CF0000;
inline constexpr unsigned WS_POPUP = 0x80000000;
inline constexpr unsigned WS_VISIBLE = 0x10000000;
inline constexpr unsigned WS_CLIPSIBLINGS = 0x04000000;
inline constexpr unsigned WS_CLIPCHILDREN = 0x02000000;
inline constexpr unsigned WS_EX_APPWINDOW = 0x00040000;
inline constexpr unsigned WS_EX_WINDOWEDGE = 0x00000100;

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;

struct WNDCLASS {
    unsigned style = 0;
    WNDPROC lpfnWndProc = nullptr;
    HINSTANCE hInstance = nullptr;
    std::string lpszClassName;
};

bool RegisterClass(const WNDCLASS& window_class);

// The client area is exactly width x height: the window frame lies outside it.
bool AdjustWindowRectEx(RECT* rect, unsigned style, bool menu, unsigned ex_style);

// Creates the window hidden and sends it WM_CREATE before returning. A WS_POPUP window covering
// the screen after a full-screen display change becomes a full-screen window in that mode.
// Returns nullptr (last error set) when the class is unknown or there is no display.
HWND CreateWindowEx(unsigned ex_style, const std::string& class_name, const std::string& title, unsigned style, int x,
                    int y, int width, int height, HWND parent, HINSTANCE instance);

int GetSystemMetrics(int index);

bool SetForegroundWindow(HWND window);
HWND SetFocus(HWND window);

}  // namespace os
