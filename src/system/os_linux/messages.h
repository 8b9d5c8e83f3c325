/*
 * Defines the integer types, message numbers and MSG record that the queue and the window
 * procedures pass around. It also holds the helpers that pack a width and height into one LPARAM
 * and take 16-bit halves back out. WPARAM is unsigned and LPARAM signed, both 64 bits wide, but
 * packing and unpacking use only the low 32 bits.
 */
#pragma once

#include <cstdint>

#include "system/os_linux/handles.h"

// Window messages with the numbers and parameter packing the engine's window procedure expects.
namespace os {

using WPARAM = uint64_t;
using LPARAM = int64_t;
using LRESULT = int64_t;
using WNDPROC = LRESULT (*)(HWND, unsigned, WPARAM, LPARAM);

inline constexpr unsigned WM_CREATE = 0x0001;
inline constexpr unsigned WM_DESTROY = 0x0002;
inline constexpr unsigned WM_MOVE = 0x0003;
inline constexpr unsigned WM_SIZE = 0x0005;
inline constexpr unsigned WM_ACTIVATE = 0x0006;
inline constexpr unsigned WM_SETFOCUS = 0x0007;
inline constexpr unsigned WM_KILLFOCUS = 0x0008;
inline constexpr unsigned WM_SETTEXT = 0x000C;
inline constexpr unsigned WM_PAINT = 0x000F;
inline constexpr unsigned WM_CLOSE = 0x0010;
inline constexpr unsigned WM_QUIT = 0x0012;
inline constexpr unsigned WM_ERASEBKGND = 0x0014;
inline constexpr unsigned WM_SHOWWINDOW = 0x0018;
inline constexpr unsigned WM_ACTIVATEAPP = 0x001C;
inline constexpr unsigned WM_SETCURSOR = 0x0020;
inline constexpr unsigned WM_MOUSEACTIVATE = 0x0021;
inline constexpr unsigned WM_GETMINMAXINFO = 0x0024;
inline constexpr unsigned WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr unsigned WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr unsigned WM_CONTEXTMENU = 0x007B;
inline constexpr unsigned WM_STYLECHANGING = 0x007C;
inline constexpr unsigned WM_STYLECHANGED = 0x007D;
inline constexpr unsigned WM_GETICON = 0x007F;
inline constexpr unsigned WM_NCCREATE = 0x0081;
inline constexpr unsigned WM_NCDESTROY = 0x0082;
inline constexpr unsigned WM_NCCALCSIZE = 0x0083;
inline constexpr unsigned WM_NCHITTEST = 0x0084;
inline constexpr unsigned WM_NCPAINT = 0x0085;
inline constexpr unsigned WM_NCACTIVATE = 0x0086;
inline constexpr unsigned WM_NCMOUSEMOVE = 0x00A0;
inline constexpr unsigned WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr unsigned WM_KEYDOWN = 0x0100;
inline constexpr unsigned WM_KEYUP = 0x0101;
inline constexpr unsigned WM_CHAR = 0x0102;
inline constexpr unsigned WM_SYSKEYDOWN = 0x0104;
inline constexpr unsigned WM_SYSKEYUP = 0x0105;
inline constexpr unsigned WM_SYSCOMMAND = 0x0112;
inline constexpr unsigned WM_MOUSEMOVE = 0x0200;
inline constexpr unsigned WM_LBUTTONDOWN = 0x0201;
inline constexpr unsigned WM_LBUTTONUP = 0x0202;
inline constexpr unsigned WM_RBUTTONDOWN = 0x0204;
inline constexpr unsigned WM_RBUTTONUP = 0x0205;
inline constexpr unsigned WM_MOUSEWHEEL = 0x020A;
inline constexpr unsigned WM_SIZING = 0x0214;
inline constexpr unsigned WM_CAPTURECHANGED = 0x0215;
inline constexpr unsigned WM_MOVING = 0x0216;
inline constexpr unsigned WM_ENTERSIZEMOVE = 0x0231;
inline constexpr unsigned WM_EXITSIZEMOVE = 0x0232;
inline constexpr unsigned WM_IME_SETCONTEXT = 0x0281;
inline constexpr unsigned WM_IME_NOTIFY = 0x0282;
inline constexpr unsigned WM_NCMOUSELEAVE = 0x02A2;
inline constexpr unsigned WM_QUERYNEWPALETTE = 0x030F;
inline constexpr unsigned WM_DWMNCRENDERINGCHANGED = 0x031F;
inline constexpr unsigned WM_GETTITLEBARINFOEX = 0x033F;

inline constexpr unsigned VK_ESCAPE = 0x1B;
inline constexpr unsigned PM_REMOVE = 0x0001;

// One queued message: the target window (null for WM_QUIT), its number and two parameters. Each
// field starts at zero.
struct MSG {
    HWND hwnd = nullptr;
    unsigned message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Height goes in bits 16 to 31 and width in bits 0 to 15, each cut to 16 bits. For example, 1920
// by 1080 packs to 0x04380780. A width of -1 becomes 65535, and 70000 wraps to 4464.
inline constexpr LPARAM MakeSizeParam(int width, int height) {
    return static_cast<LPARAM>((static_cast<uint32_t>(height) & 0xFFFFu) << 16 | (static_cast<uint32_t>(width) & 0xFFFFu));
}
// Takes bits 0 to 15 as an unsigned number, so a packed -1 reads back as 65535, not -1.
inline constexpr unsigned LoWord(LPARAM value) { return static_cast<unsigned>(value) & 0xFFFFu; }
// Bits above 31 are dropped by the cast before the shift, so only bits 16 to 31 ever reach the
// result.
inline constexpr unsigned HiWord(LPARAM value) { return (static_cast<unsigned>(value) >> 16) & 0xFFFFu; }

}  // namespace os
