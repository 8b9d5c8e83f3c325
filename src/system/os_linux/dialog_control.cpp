/*
 * Gives control windows their message handling against the state kept in DialogControl, and turns
 * what the user does, as the toolkit reports it, into state changes followed by WM_COMMAND to the
 * dialog. Messages that change a control pass it to the backend through Changed so the widget
 * follows; the user-action calls ignore unknown handles and disabled controls.
 */
#include <algorithm>
#include <cstring>

#include "system/os_linux/dialog_internal.h"
#include "system/os_linux/message_box.h"
#include "system/os_linux/message_queue.h"

namespace os {
namespace {

void Changed(const DialogControl& control) { CurrentDialogBackend().Update(control); }

void Notify(DialogControl& control, unsigned code) {
    // wParam carries the id in its low word and the code in the high one, e.g. id 5 with EN_CHANGE
    // (0x0300) gives 0x03000005; lParam is the control's own handle.
    SendMessage(control.dialog, WM_COMMAND, MakeWParam(static_cast<unsigned>(control.id), code),
                reinterpret_cast<LPARAM>(&control.window));
}

bool ValidItem(const DialogControl& control, WPARAM index) { return index < control.items.size(); }

// Copies text with its terminator into a buffer of size characters, cutting it to fit.
LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer) {
    // E.g. "Hello" into size 4 copies "Hel" and a NUL and returns 3; no room or no buffer copies
    // nothing.
    if (size == 0 || buffer == 0) return 0;
    const size_t count = std::min<size_t>(text.size(), size - 1);
    char* out = reinterpret_cast<char*>(buffer);
    std::memcpy(out, text.data(), count);
    out[count] = '\0';
    return static_cast<LRESULT>(count);
}

// A null pointer reads as empty text.
std::string TextOf(LPARAM lParam) { return lParam ? std::string(reinterpret_cast<const char*>(lParam)) : std::string(); }

LRESULT ComboBoxMessage(DialogControl& control, unsigned message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case CB_ADDSTRING:
            control.items.push_back(TextOf(lParam));
            Changed(control);
            // Entries go to the end unsorted, so the answer is the last index.
            return static_cast<LRESULT>(control.items.size() - 1);
        case CB_GETCOUNT:
            return static_cast<LRESULT>(control.items.size());
        case CB_GETCURSEL:
            return control.selection;
        case CB_SETCURSEL:
            // An index outside the list clears the selection, and the answer is then CB_ERR.
            control.selection = ValidItem(control, wParam) ? static_cast<int>(wParam) : -1;
            Changed(control);
            return control.selection < 0 ? CB_ERR : control.selection;
        case CB_GETLBTEXTLEN:
            return ValidItem(control, wParam) ? static_cast<LRESULT>(control.items[wParam].size()) : CB_ERR;
        case CB_GETLBTEXT: {
            // As in the message's contract the buffer has room for the entry (CB_GETLBTEXTLEN + 1).
            if (!ValidItem(control, wParam) || lParam == 0) return CB_ERR;
            const std::string& item = control.items[wParam];
            // The copy takes the terminator too.
            std::memcpy(reinterpret_cast<char*>(lParam), item.c_str(), item.size() + 1);
            return static_cast<LRESULT>(item.size());
        }
        default:
            return 0;
    }
}

}  // namespace

LRESULT DialogControlProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) {
    DialogControl* control = FindDialogControl(window);
    if (control == nullptr) return 0;
    switch (message) {
        case WM_SETTEXT:
            control->text = TextOf(lParam);
            Changed(*control);
            // An edit field reports every change of its text, its program's included.
            if (control->kind == ControlKind::Edit) Notify(*control, EN_CHANGE);
            return 1;
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(control->text.size());
        case WM_GETTEXT:
            return CopyText(control->text, wParam, lParam);
        case BM_GETCHECK:
            // Controls other than check boxes always read as unchecked.
            return control->kind == ControlKind::CheckBox ? control->check : BST_UNCHECKED;
        case BM_SETCHECK:
            if (control->kind == ControlKind::CheckBox) {
                // Any value but BST_CHECKED unchecks.
                control->check = wParam == static_cast<WPARAM>(BST_CHECKED) ? BST_CHECKED : BST_UNCHECKED;
                Changed(*control);
            }
            return 0;
        default:
            // Only combo boxes know the list messages; every other unhandled message returns 0.
            return control->kind == ControlKind::ComboBox ? ComboBoxMessage(*control, message, wParam, lParam) : 0;
    }
}

void ClickDialogControl(HWND window) {
    DialogControl* control = FindDialogControl(window);
    if (control == nullptr || !control->enabled) return;
    // Only an automatic check box flips its own state; a plain one is left for the procedure to
    // set.
    if (control->kind == ControlKind::CheckBox && (control->style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
        control->check = control->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    }
    // The widget may have changed itself already; it shows the control's state either way.
    Changed(*control);
    // Static, edit and combo-box controls send no click notification.
    if (control->kind == ControlKind::PushButton || control->kind == ControlKind::CheckBox) Notify(*control, BN_CLICKED);
}

void SelectDialogItem(HWND window, int index) {
    DialogControl* control = FindDialogControl(window);
    if (control == nullptr || control->kind != ControlKind::ComboBox || !control->enabled) return;
    // Negative or out-of-range indexes change nothing and send nothing.
    if (index < 0 || !ValidItem(*control, static_cast<WPARAM>(index))) return;
    control->selection = index;
    // The selection change goes first, then the end-of-selection notice.
    Notify(*control, CBN_SELCHANGE);
    Notify(*control, CBN_SELENDOK);
}

void EditDialogText(HWND window, const std::string& text) {
    DialogControl* control = FindDialogControl(window);
    if (control == nullptr || control->kind != ControlKind::Edit || !control->enabled) return;
    // Unlike WM_SETTEXT, no Update is sent back to the widget.
    control->text = text;
    Notify(*control, EN_CHANGE);
}

void CancelDialog(HWND dialog) {
    // No control handle goes in lParam.
    SendMessage(dialog, WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0);
}

void PressDialogDefault(HWND dialog) {
    Dialog* state = FindDialog(dialog);
    if (state == nullptr) return;
    for (const auto& control : state->controls) {
        // The first default push button settles it: when that button is disabled, nothing is sent.
        if (control->kind == ControlKind::PushButton && (control->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            if (control->enabled) Notify(*control, BN_CLICKED);
            return;
        }
    }
    // Without a default push button the command is IDOK.
    SendMessage(dialog, WM_COMMAND, MakeWParam(IDOK, BN_CLICKED), 0);
}

}  // namespace os
