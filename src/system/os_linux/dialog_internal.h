#pragma once

// What stands behind a dialog's and its controls' handles, and the seam to the widget toolkit that
// shows them. Only the platform layer and its tests include this header.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "system/os_linux/dialog.h"
#include "system/os_linux/window_internal.h"

namespace os {

enum class ControlKind { Static, PushButton, CheckBox, ComboBox, Edit };

// In dialog units, as the template gives them.
struct DialogRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

// A control's state is kept here; the toolkit's widget follows it and reports the user's changes.
struct DialogControl {
    Window window;
    HWND dialog = nullptr;
    ControlKind kind = ControlKind::Static;
    std::string class_name;
    int id = 0;
    unsigned style = 0;
    DialogRect rect;
    std::string text;
    std::vector<std::string> items;
    int selection = -1;
    LRESULT check = BST_UNCHECKED;
    bool enabled = true;
};

struct Dialog {
    Window window;
    DLGPROC proc = nullptr;
    std::string title;
    unsigned style = 0;
    DialogRect rect;
    std::vector<std::unique_ptr<DialogControl>> controls;
    bool ended = false;
    INT_PTR result = 0;
    // An exception from the dialog procedure may not pass through the toolkit's C code: it ends the
    // dialog and is thrown again once the dialog is gone.
    std::exception_ptr failure;
};

// The dialog described by a template, with a window for it and for each control; nullptr (last
// error set) when the template names a control class there is no widget for.
std::unique_ptr<Dialog> ReadDialogTemplate(const DLGTEMPLATE* dialog_template);

// What stands behind a handle, or nullptr when it is not a live dialog or control.
Dialog* FindDialog(HWND window);
DialogControl* FindDialogControl(HWND window);

// A caption's "&" marks become the toolkit's "_" mnemonic marks ("&&" is a plain "&").
std::string ToolkitMnemonic(const std::string& caption);

// The message handling of every control window.
LRESULT DialogControlProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);

// The widget toolkit that shows dialogs.
class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    // Makes the dialog's widgets without showing them; false (last error set) when it cannot.
    virtual bool Create(Dialog& dialog) = 0;
    // A message changed the control: its widget follows.
    virtual void Update(const DialogControl& control) = 0;
    // Shows the dialog, the keyboard focus on that control, and returns once it has ended.
    virtual void Run(Dialog& dialog, DialogControl* focus) = 0;
    virtual void Destroy(Dialog& dialog) = 0;
};

// Replaces the toolkit (tests install a recording fake); nullptr restores GTK.
void SetDialogBackend(DialogBackend* backend);
DialogBackend& CurrentDialogBackend();
DialogBackend& GtkDialogBackend();

// What the user does to a dialog, as the toolkit reports it: the control's state changes first,
// then the dialog procedure hears of it through WM_COMMAND.
// A push button is pressed, or an automatic check box toggled.
void ClickDialogControl(HWND control);
// An entry of a drop-down list is chosen.
void SelectDialogItem(HWND control, int index);
void EditDialogText(HWND control, const std::string& text);
// Escape or the close box: the command of the cancel id.
void CancelDialog(HWND dialog);
// Enter with no push button focused: the command of the default button.
void PressDialogDefault(HWND dialog);

}  // namespace os
