// Dialogs shown with GTK 3: the dialog becomes a top-level window with its controls placed at
// their template positions, converted from dialog units to pixels of the dialog font.
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cerrno>
#include <memory>
#include <unordered_map>

#include "system/os_linux/dialog_internal.h"
#include "system/os_linux/gtk_display.h"
#include "system/os_linux/last_error.h"
#include "system/os_linux/termination_signal.h"

namespace os {
namespace {

// Pixels per dialog unit: a quarter of the dialog font's average character width across, an
// eighth of its height down.
struct BaseUnits {
    // Used when the font cannot be measured.
    int x = 8;
    int y = 16;
    // Multiplying before dividing keeps precision. For example, with x = 7, 50 units gives 350 / 4
    // = 87 pixels, because the division truncates.
    int Across(int units) const { return units * x / 4; }
    // For example, with y = 16, 14 units gives 224 / 8 = 28 pixels.
    int Down(int units) const { return units * y / 8; }
};

BaseUnits MeasureBaseUnits(GtkWidget* window) {
    // Measured on the new window, so the layout uses the window's own font.
    PangoLayout* layout = gtk_widget_create_pango_layout(window, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    BaseUnits units;
    if (width > 0 && height > 0) {
        // width covers 52 letters, so width / 26 is twice the average width, and (+1) / 2 rounds
        // it to the nearest pixel. For example, 364 gives 14 and then 7, and 390 gives 15 and then
        // 8.
        units.x = (width / 26 + 1) / 2;
        units.y = height;
    }
    return units;
}

// The fatal exit moves and shows the dialog while a message is being handled: the window is
// changed directly, without running the toolkit's loop.
class GtkFrame final : public WindowFrame {
public:
    explicit GtkFrame(GtkWidget* window) : _window(window) {}

    void SetOverlappedStyle() override {
        gtk_window_set_resizable(GTK_WINDOW(_window), TRUE);
        // A GdkWindow exists only once the widget is realised. Before that, only the resizable
        // flag changes.
        if (GdkWindow* gdk = gtk_widget_get_window(_window)) gdk_window_set_decorations(gdk, GDK_DECOR_ALL);
        Flush();
    }
    void SetPos(int x, int y, int width, int height) override {
        if (GdkWindow* gdk = gtk_widget_get_window(_window)) gdk_window_move_resize(gdk, x, y, width, height);
        Flush();
    }
    void Show() override {
        if (GdkWindow* gdk = gtk_widget_get_window(_window)) gdk_window_show(gdk);
        Flush();
    }

private:
    // A round trip: the change is on the screen before the error box comes up.
    static void Flush() { gdk_display_sync(gdk_display_get_default()); }

    // Not owned: Destroy destroys the window.
    GtkWidget* _window;
};

struct ControlWidget {
    GtkWidget* widget = nullptr;
    // How many entries the GTK combo already holds, so Update appends only the new ones.
    size_t item_count = 0;
};

struct DialogWidgets {
    explicit DialogWidgets(GtkWidget* window) : window(window), frame(window) {}
    GtkWidget* window;
    GtkFrame frame;
    // Keyed by the control's address, so each DialogControl must stay where it is while its dialog
    // exists.
    std::unordered_map<const DialogControl*, ControlWidget> controls;
};

class GtkBackend final : public DialogBackend {
public:
    bool Create(Dialog& dialog) override {
        if (!OpenGtkDisplay()) {
            // Callers learn through the last error that there is no display.
            SetLastError(ENXIO);
            return false;
        }
        GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        // The style class that the compact stylesheet loaded by OpenGtkDisplay applies to.
        gtk_style_context_add_class(gtk_widget_get_style_context(window), "zorvane-dialog");
        gtk_window_set_title(GTK_WINDOW(window), dialog.title.c_str());
        gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
        gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
        auto widgets = std::make_unique<DialogWidgets>(window);
        const BaseUnits units = MeasureBaseUnits(window);

        // A GtkFixed places children at absolute pixels, as the template's coordinates require.
        GtkWidget* fixed = gtk_fixed_new();
        gtk_widget_set_size_request(fixed, units.Across(dialog.rect.cx), units.Down(dialog.rect.cy));
        gtk_container_add(GTK_CONTAINER(window), fixed);
        for (const auto& control : dialog.controls) {
            GtkWidget* widget = MakeWidget(*control, window);
            // A drop-down list's height is that of its list; the closed box keeps its own.
            const int height = control->kind == ControlKind::ComboBox ? -1 : units.Down(control->rect.cy);
            // A height of -1 lets GTK choose the natural height.
            gtk_widget_set_size_request(widget, units.Across(control->rect.cx), height);
            gtk_fixed_put(GTK_FIXED(fixed), widget, units.Across(control->rect.x), units.Down(control->rect.y));
            // item_count starts at 0 because the combo is still empty.
            widgets->controls[control.get()] = ControlWidget{widget, 0};
        }
        gtk_widget_show(fixed);

        // The raw Dialog pointer is given to the handlers, so the Dialog must outlive its window.
        g_signal_connect(window, "key-press-event", G_CALLBACK(OnKeyPress), &dialog);
        g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), &dialog);
        OnDestroyedFromOutside(window, OnVanished, &dialog);
        gtk_window_move(GTK_WINDOW(window), units.Across(dialog.rect.x), units.Down(dialog.rect.y));
        // The frame lives inside the heap-held DialogWidgets, so moving the unique_ptr into the
        // map leaves this pointer valid.
        dialog.window.frame = &widgets->frame;
        _dialogs[&dialog] = std::move(widgets);
        // This must come after the map insertion, because Update finds widgets through WidgetOf,
        // which searches _dialogs. Any earlier call would return without effect.
        for (const auto& control : dialog.controls) Update(*control);
        return true;
    }

    void Update(const DialogControl& control) override {
        ControlWidget* found = WidgetOf(control);
        if (found == nullptr) return;
        ControlWidget& entry = *found;
        GtkWidget* widget = entry.widget;
        // The flag keeps the widgets' own signals from reporting these changes back as user input.
        _updating = true;
        switch (control.kind) {
            case ControlKind::Static:
                gtk_label_set_text_with_mnemonic(GTK_LABEL(widget), ToolkitMnemonic(control.text).c_str());
                break;
            case ControlKind::PushButton:
                gtk_button_set_label(GTK_BUTTON(widget), ToolkitMnemonic(control.text).c_str());
                break;
            case ControlKind::CheckBox:
                gtk_button_set_label(GTK_BUTTON(widget), ToolkitMnemonic(control.text).c_str());
                gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), control.check == BST_CHECKED);
                break;
            case ControlKind::ComboBox: {
                GtkComboBoxText* combo = GTK_COMBO_BOX_TEXT(widget);
                // A list that shrank is rebuilt. For example, with 5 entries appended and 3 items
                // now, all are removed and 3 are appended. Growing from 3 to 5 appends only items
                // 3 and 4.
                if (control.items.size() < entry.item_count) {
                    gtk_combo_box_text_remove_all(combo);
                    entry.item_count = 0;
                }
                for (; entry.item_count < control.items.size(); ++entry.item_count) {
                    gtk_combo_box_text_append_text(combo, control.items[entry.item_count].c_str());
                }
                // A selection of -1 leaves no entry active.
                gtk_combo_box_set_active(GTK_COMBO_BOX(widget), control.selection);
                break;
            }
            case ControlKind::Edit:
                // Text is set only when it differs, so an update that follows the user's own
                // typing leaves the entry alone.
                if (control.text != gtk_entry_get_text(GTK_ENTRY(widget))) {
                    gtk_entry_set_text(GTK_ENTRY(widget), control.text.c_str());
                }
                break;
        }
        gtk_widget_set_sensitive(widget, control.enabled);
        gtk_widget_set_visible(widget, (control.style & WS_VISIBLE) != 0);
        _updating = false;
    }

    void Run(Dialog& dialog, DialogControl* focus) override {
        DialogWidgets& widgets = *_dialogs.at(&dialog);
        // Focus is set before the window is presented.
        if (focus != nullptr) gtk_window_set_focus(GTK_WINDOW(widgets.window), widgets.controls[focus].widget);
        gtk_window_present(GTK_WINDOW(widgets.window));
        const int requests = TerminationRequestFd();
        // GLib source IDs are above 0, so 0 here means no watch was added.
        const guint watch = requests < 0 ? 0 : g_unix_fd_add(requests, G_IO_IN, OnTerminationRequest, &dialog);
        while (!dialog.ended) IterateToolkit();
        // Removed so that later termination requests are not routed to this dialog.
        if (watch != 0) g_source_remove(watch);
    }

    void Destroy(Dialog& dialog) override {
        const auto found = _dialogs.find(&dialog);
        if (found == _dialogs.end()) return;
        // Cleared before destruction, so nothing reaches the frame that the erase below frees.
        dialog.window.frame = nullptr;
        gtk_widget_destroy(found->second->window);
        _dialogs.erase(found);
        // The window must be off the screen before whatever comes next appears.
        while (gtk_events_pending()) IterateToolkit();
    }

private:
    // Searches every open dialog, since a control alone does not name its dialog here. Gives null
    // for a control whose dialog is not created or is already destroyed.
    ControlWidget* WidgetOf(const DialogControl& control) {
        for (auto& [dialog, widgets] : _dialogs) {
            const auto found = widgets->controls.find(&control);
            if (found != widgets->controls.end()) return &found->second;
        }
        return nullptr;
    }

    GtkWidget* MakeWidget(DialogControl& control, GtkWidget* window) {
        GtkWidget* widget = nullptr;
        switch (control.kind) {
            case ControlKind::Static:
                widget = gtk_label_new(nullptr);
                gtk_label_set_xalign(GTK_LABEL(widget), 0.0f);
                gtk_label_set_yalign(GTK_LABEL(widget), 0.0f);
                break;
            case ControlKind::PushButton:
                widget = gtk_button_new_with_mnemonic("");
                // Only the default push button becomes the window's default widget.
                if ((control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                    gtk_widget_set_can_default(widget, TRUE);
                    gtk_window_set_default(GTK_WINDOW(window), widget);
                }
                g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), &control);
                break;
            case ControlKind::CheckBox:
                widget = gtk_check_button_new_with_mnemonic("");
                g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), &control);
                break;
            case ControlKind::ComboBox:
                widget = gtk_combo_box_text_new();
                g_signal_connect(widget, "changed", G_CALLBACK(OnComboChanged), &control);
                break;
            case ControlKind::Edit:
                widget = gtk_entry_new();
                g_signal_connect(widget, "changed", G_CALLBACK(OnEntryChanged), &control);
                break;
        }
        return widget;
    }

    // Runs what the user did; an exception ends the dialog and is thrown again once it is gone.
    template <typename Action>
    static void Guarded(HWND dialog_window, Action action) {
        // Input to an unknown dialog, or to one that has already ended, is dropped. A second click
        // after the first ended the dialog therefore does nothing.
        Dialog* dialog = FindDialog(dialog_window);
        if (dialog == nullptr || dialog->ended) return;
        try {
            action();
        } catch (...) {
            dialog->failure = std::current_exception();
            // Setting ended stops Run's loop.
            dialog->ended = true;
        }
    }

    static void OnClicked(GtkWidget* /*widget*/, gpointer data);
    static void OnComboChanged(GtkWidget* widget, gpointer data);
    static void OnEntryChanged(GtkWidget* widget, gpointer data);
    static gboolean OnKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer data);
    static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, gpointer data);
    static void OnVanished(gpointer data);
    static gboolean OnTerminationRequest(gint fd, GIOCondition condition, gpointer data);

    // Owns each created dialog's widgets until Destroy.
    std::unordered_map<const Dialog*, std::unique_ptr<DialogWidgets>> _dialogs;
    // Set while a message changes a widget: the widget's own signals must not report that as the user's.
    bool _updating = false;
};

// The static handlers reach _updating through this single instance.
GtkBackend g_gtk_backend;

void GtkBackend::OnClicked(GtkWidget* /*widget*/, gpointer data) {
    auto* control = static_cast<DialogControl*>(data);
    // Clicks caused by Update's own changes are ignored.
    if (g_gtk_backend._updating) return;
    Guarded(control->dialog, [control] { ClickDialogControl(&control->window); });
}

void GtkBackend::OnComboChanged(GtkWidget* widget, gpointer data) {
    auto* control = static_cast<DialogControl*>(data);
    if (g_gtk_backend._updating) return;
    // Read at signal time, giving -1 when no entry is active.
    const int index = gtk_combo_box_get_active(GTK_COMBO_BOX(widget));
    Guarded(control->dialog, [control, index] { SelectDialogItem(&control->window, index); });
}

void GtkBackend::OnEntryChanged(GtkWidget* widget, gpointer data) {
    auto* control = static_cast<DialogControl*>(data);
    if (g_gtk_backend._updating) return;
    // Copied into a std::string. The lambda's reference to it is used only inside Guarded, while
    // text is still alive.
    const std::string text = gtk_entry_get_text(GTK_ENTRY(widget));
    Guarded(control->dialog, [control, &text] { EditDialogText(&control->window, text); });
}

gboolean GtkBackend::OnKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer data) {
    auto* dialog = static_cast<Dialog*>(data);
    // Only the standard modifiers count. Escape with Caps Lock still cancels, while Shift+Escape
    // does not.
    const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    if (event->keyval == GDK_KEY_Escape && modifiers == 0) {
        Guarded(&dialog->window, [dialog] { CancelDialog(&dialog->window); });
        // TRUE keeps GTK from handling the key further.
        return TRUE;
    }
    const bool enter = event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter ||
                       event->keyval == GDK_KEY_ISO_Enter;
    if (!enter || modifiers != 0) return FALSE;
    // A focused push button takes Enter itself; anywhere else Enter means the default button.
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
    // Check boxes are toggle buttons, which GTK also counts as buttons, so they are excluded:
    // Enter on a check box presses the default button. On a plain push button, FALSE lets GTK
    // activate it.
    if (focus != nullptr && GTK_IS_BUTTON(focus) && !GTK_IS_TOGGLE_BUTTON(focus)) return FALSE;
    Guarded(&dialog->window, [dialog] { PressDialogDefault(&dialog->window); });
    return TRUE;
}

gboolean GtkBackend::OnDelete(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer data) {
    auto* dialog = static_cast<Dialog*>(data);
    Guarded(&dialog->window, [dialog] { CancelDialog(&dialog->window); });
    // TRUE keeps GTK from destroying the window. The dialog's cancel path ends the dialog, and
    // Destroy removes the window.
    return TRUE;
}

// Destroyed from outside: as its close box.
void GtkBackend::OnVanished(gpointer data) {
    auto* dialog = static_cast<Dialog*>(data);
    Guarded(&dialog->window, [dialog] { CancelDialog(&dialog->window); });
}

// Ctrl+C, SIGTERM or a hang-up while the dialog is up: as its close box.
gboolean GtkBackend::OnTerminationRequest(gint /*fd*/, GIOCondition /*condition*/, gpointer data) {
    auto* dialog = static_cast<Dialog*>(data);
    // Acts only when TakeTerminationRequest reports a request. G_SOURCE_CONTINUE keeps the watch
    // until Run removes it.
    if (TakeTerminationRequest()) Guarded(&dialog->window, [dialog] { CancelDialog(&dialog->window); });
    return G_SOURCE_CONTINUE;
}

}  // namespace

DialogBackend& GtkDialogBackend() { return g_gtk_backend; }

}  // namespace os
