#pragma once

#include <cstdint>

#include "system/os_linux/messages.h"
#include "system/os_linux/window_class.h"

// The dialog manager: modal dialogs built from an in-memory template, their controls and the
// messages that read and set them, with the numbers and layouts the dialog code expects.
namespace os {

using INT_PTR = intptr_t;
using DLGPROC = INT_PTR (*)(HWND, unsigned, WPARAM, LPARAM);

inline constexpr unsigned WS_CHILD = 0x40000000;
inline constexpr unsigned WS_CAPTION = 0x00C00000;
inline constexpr unsigned WS_DISABLED = 0x08000000;
inline constexpr unsigned WS_SYSMENU = 0x00080000;
inline constexpr unsigned WS_TABSTOP = 0x00010000;
inline constexpr unsigned WS_MINIMIZEBOX = 0x00020000;
inline constexpr unsigned WS_EX_CONTROLPARENT = 0x00010000;
inline constexpr unsigned DS_SETFONT = 0x40;
inline constexpr unsigned DS_MODALFRAME = 0x80;

inline constexpr unsigned SS_LEFT = 0x0;
inline constexpr unsigned BS_PUSHBUTTON = 0x0;
inline constexpr unsigned BS_DEFPUSHBUTTON = 0x1;
inline constexpr unsigned BS_CHECKBOX = 0x2;
inline constexpr unsigned BS_AUTOCHECKBOX = 0x3;
inline constexpr unsigned BS_TYPEMASK = 0xF;
inline constexpr unsigned CBS_DROPDOWNLIST = 0x3;

inline constexpr unsigned WM_GETTEXT = 0x000D;
inline constexpr unsigned WM_GETTEXTLENGTH = 0x000E;
inline constexpr unsigned WM_INITDIALOG = 0x0110;
inline constexpr unsigned WM_COMMAND = 0x0111;
inline constexpr unsigned BM_GETCHECK = 0x00F0;
inline constexpr unsigned BM_SETCHECK = 0x00F1;
inline constexpr unsigned CB_ADDSTRING = 0x0143;
inline constexpr unsigned CB_GETCOUNT = 0x0146;
inline constexpr unsigned CB_GETCURSEL = 0x0147;
inline constexpr unsigned CB_GETLBTEXT = 0x0148;
inline constexpr unsigned CB_GETLBTEXTLEN = 0x0149;
inline constexpr unsigned CB_SETCURSEL = 0x014E;

inline constexpr unsigned BN_CLICKED = 0;
inline constexpr unsigned CBN_SELCHANGE = 1;
inline constexpr unsigned CBN_SELENDOK = 9;
inline constexpr unsigned EN_CHANGE = 0x0300;

inline constexpr LRESULT BST_UNCHECKED = 0;
inline constexpr LRESULT BST_CHECKED = 1;
inline constexpr LRESULT CB_ERR = -1;

inline constexpr uint32_t ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr uint32_t ERROR_CONTROL_ID_NOT_FOUND = 1421;

// Template records, packed on 2-byte boundaries as dialog templates are laid out. After the
// dialog header come the menu, the window class and the caption; after each item its class, its
// title and the size of its creation data. Each item starts on a 4-byte boundary.
#pragma pack(push, 2)
struct DLGTEMPLATE {
    uint32_t style;
    uint32_t dwExtendedStyle;
    uint16_t cdit;
    int16_t x;
    int16_t y;
    int16_t cx;
    int16_t cy;
};

struct DLGITEMTEMPLATE {
    uint32_t style;
    uint32_t dwExtendedStyle;
    int16_t x;
    int16_t y;
    int16_t cx;
    int16_t cy;
    uint16_t id;
};
#pragma pack(pop)
static_assert(sizeof(DLGTEMPLATE) == 18 && sizeof(DLGITEMTEMPLATE) == 18);

inline constexpr WPARAM MakeWParam(unsigned low, unsigned high) {
    return static_cast<WPARAM>((high & 0xFFFFu) << 16 | (low & 0xFFFFu));
}

// Runs the dialog modally: WM_INITDIALOG (with the parameter), then every control notification as
// WM_COMMAND, until EndDialog. Returns EndDialog's result, or -1 (last error set) when the dialog
// cannot be created. No owner window is supported.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialog_template, HWND parent,
                               DLGPROC dialog_proc, LPARAM init_param);
// Ends the modal loop once the current message is handled.
bool EndDialog(HWND dialog, INT_PTR result);
// The dialog's control with that id; nullptr (last error set) when there is none.
HWND GetDlgItem(HWND dialog, int id);
LRESULT SendDlgItemMessage(HWND dialog, int id, unsigned message, WPARAM wParam, LPARAM lParam);
// Returns whether the window was disabled before.
bool EnableWindow(HWND window, bool enable);
bool IsWindowEnabled(HWND window);

}  // namespace os
