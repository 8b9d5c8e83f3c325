/*
 * Runs modal dialogs: DialogBoxIndirectParam reads the template into a Dialog and has the backend
 * build its widgets. While LiveDialog holds the dialog, it is listed in g_dialogs, so FindDialog
 * and FindDialogControl turn handles back into state. The procedure hears WM_INITDIALOG, then the
 * backend's Run shows the dialog until EndDialog has set ended. The handle calls below search
 * g_dialogs and so act only on dialogs that are up.
 */
#include "system/os_linux/dialog.h"

#include <algorithm>

#include "system/os_linux/dialog_internal.h"
#include "system/os_linux/last_error.h"
#include "system/os_linux/message_queue.h"
#include "system/os_linux/window.h"

namespace os {
namespace {

constexpr uint32_t kErrorInvalidWindowHandle = 1400;
constexpr uint32_t kErrorInvalidParameter = 87;

DialogBackend* g_backend = nullptr;
// The dialogs that are up, in the order they were opened.
std::vector<Dialog*> g_dialogs;

LRESULT DialogWindowProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) {
    Dialog* dialog = FindDialog(window);
    // Before a procedure is set or once the dialog is gone, messages to its window return 0.
    if (dialog == nullptr || dialog->proc == nullptr) return 0;
    return dialog->proc(window, message, wParam, lParam);
}

bool TakesTab(const DialogControl& control) {
    return (control.style & WS_TABSTOP) && (control.style & WS_VISIBLE) && control.enabled;
}

DialogControl* FirstTabStop(Dialog& dialog) {
    for (const auto& control : dialog.controls) {
        if (TakesTab(*control)) return control.get();
    }
    return nullptr;
}

DialogControl* DefaultButton(Dialog& dialog) {
    for (const auto& control : dialog.controls) {
        if (control->kind == ControlKind::PushButton && (control->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
            TakesTab(*control)) {
            return control.get();
        }
    }
    return nullptr;
}

// Keeps the dialog findable and active while it is up, and takes it down on every way out.
class LiveDialog {
public:
    // The previous active window is read before SetActiveWindow replaces it, so the destructor can
    // give it back.
    LiveDialog(Dialog& dialog, DialogBackend& backend)
        : _dialog(dialog), _backend(backend), _previous_active(GetActiveWindow()) {
        g_dialogs.push_back(&dialog);
        // The fatal exit brings the active window to the front: while the dialog is up, that is it.
        SetActiveWindow(&dialog.window);
    }
    ~LiveDialog() {
        // The widgets go first, then the lookup entry, so no handle resolves to a dialog whose
        // widgets are gone; the earlier active window comes back last.
        _backend.Destroy(_dialog);
        _dialog.window.destroyed = true;
        g_dialogs.erase(std::find(g_dialogs.begin(), g_dialogs.end(), &_dialog));
        SetActiveWindow(_previous_active);
    }
    LiveDialog(const LiveDialog&) = delete;
    LiveDialog& operator=(const LiveDialog&) = delete;

private:
    Dialog& _dialog;
    DialogBackend& _backend;
    HWND _previous_active;
};

}  // namespace

void SetDialogBackend(DialogBackend* backend) { g_backend = backend; }

DialogBackend& CurrentDialogBackend() { return g_backend ? *g_backend : GtkDialogBackend(); }

Dialog* FindDialog(HWND window) {
    for (Dialog* dialog : g_dialogs) {
        if (&dialog->window == window) return dialog;
    }
    return nullptr;
}

DialogControl* FindDialogControl(HWND window) {
    for (Dialog* dialog : g_dialogs) {
        for (const auto& control : dialog->controls) {
            if (&control->window == window) return control.get();
        }
    }
    return nullptr;
}

INT_PTR DialogBoxIndirectParam(HINSTANCE /*instance*/, const DLGTEMPLATE* dialog_template, HWND parent,
                               DLGPROC dialog_proc, LPARAM init_param) {
    // An owner window is refused along with null arguments.
    if (dialog_template == nullptr || dialog_proc == nullptr || parent != nullptr) {
        SetLastError(kErrorInvalidParameter);
        return -1;
    }
    std::unique_ptr<Dialog> dialog = ReadDialogTemplate(dialog_template);
    if (dialog == nullptr) return -1;
    dialog->proc = dialog_proc;
    dialog->window.proc = DialogWindowProc;

    DialogBackend& backend = CurrentDialogBackend();
    if (!backend.Create(*dialog)) return -1;
    {
        // The inner scope takes the dialog down before its failure is rethrown or its result
        // returned.
        LiveDialog live(*dialog, backend);
        DialogControl* first = FirstTabStop(*dialog);
        // The first tab stop's handle goes in wParam; a nonzero answer lets that control keep the
        // focus.
        const LRESULT wants_focus = SendMessage(&dialog->window, WM_INITDIALOG,
                                                reinterpret_cast<WPARAM>(first ? &first->window : nullptr), init_param);
        // A procedure that calls EndDialog during WM_INITDIALOG ends the dialog before it is ever
        // shown.
        if (!dialog->ended) {
            // A toolkit always focuses some widget: when the procedure asks for none, the default
            // button takes it, so that Enter keeps its dialog meaning.
            DialogControl* focus = wants_focus ? first : DefaultButton(*dialog);
            // E.g. answer 0 with no enabled default button: the focus falls back to the first tab
            // stop, or to none.
            backend.Run(*dialog, focus ? focus : first);
        }
    }
    if (dialog->failure) std::rethrow_exception(dialog->failure);
    return dialog->result;
}

bool EndDialog(HWND window, INT_PTR result) {
    Dialog* dialog = FindDialog(window);
    if (dialog == nullptr) {
        SetLastError(kErrorInvalidWindowHandle);
        return false;
    }
    // Only flags are set; the backend's Run returns once the dialog has ended.
    dialog->ended = true;
    dialog->result = result;
    return true;
}

HWND GetDlgItem(HWND window, int id) {
    if (Dialog* dialog = FindDialog(window)) {
        for (const auto& control : dialog->controls) {
            // With duplicate ids the first control in template order wins.
            if (control->id == id) return &control->window;
        }
    }
    // An unknown dialog handle gets the same error as an unknown id.
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, unsigned message, WPARAM wParam, LPARAM lParam) {
    return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}

bool EnableWindow(HWND window, bool enable) {
    DialogControl* control = FindDialogControl(window);
    if (control == nullptr) return false;
    // Reports the old state rather than success; a window that is no dialog control gives false.
    const bool was_disabled = !control->enabled;
    control->enabled = enable;
    CurrentDialogBackend().Update(*control);
    return was_disabled;
}

bool IsWindowEnabled(HWND window) {
    // A dialog window itself always counts as enabled.
    if (FindDialog(window) != nullptr) return true;
    const DialogControl* control = FindDialogControl(window);
    return control != nullptr && control->enabled;
}

}  // namespace os
