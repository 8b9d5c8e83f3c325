#include "system/os_linux/gtk_display.h"

#include <gdk/gdkx.h>

#include <cstring>

#include "system/os_linux/display_failure.h"
#include "system/os_linux/lost_display.h"
#include "system/os_linux/termination_signal.h"

namespace os {
namespace {

// Widgets as compact as the dialog's layout expects: a control fills its template rectangle.
constexpr char kCompactStyle[] =
    ".zorvane-dialog button { padding: 0 4px; min-height: 0; min-width: 0; }"
    ".zorvane-dialog combobox button { padding: 0 2px 0 4px; }"
    ".zorvane-dialog checkbutton { padding: 0; }"
    ".zorvane-dialog entry { padding: 0 2px; min-height: 0; }";

// GDK warns of every top-level window destroyed from outside. Every such window of ours is
// answered as a close (OnDestroyedFromOutside), so that notice would only be noise on the user's
// terminal; any other warning goes on as before.
bool IsOutsideDestructionNotice(const gchar* message) {
    constexpr char kPrefix[] = "GdkWindow ";
    constexpr char kSuffix[] = " unexpectedly destroyed";
    const size_t length = std::strlen(message);
    return std::strncmp(message, kPrefix, sizeof kPrefix - 1) == 0 && length >= sizeof kSuffix - 1 &&
           std::strcmp(message + length - (sizeof kSuffix - 1), kSuffix) == 0;
}

// GDK logs through the structured writer, which takes every message of the process: all but that
// notice go on to GLib's own writer.
GLogWriterOutput FilterGdkNotices(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
    bool from_gdk = false;
    const char* message = nullptr;
    for (gsize i = 0; i < count; ++i) {
        if (fields[i].length >= 0) continue;  // only nul-terminated strings are compared
        const auto* value = static_cast<const char*>(fields[i].value);
        if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) from_gdk = std::strcmp(value, "Gdk") == 0;
        if (std::strcmp(fields[i].key, "MESSAGE") == 0) message = value;
    }
    if (from_gdk && (level & G_LOG_LEVEL_WARNING) && message != nullptr && IsOutsideDestructionNotice(message)) {
        return G_LOG_WRITER_HANDLED;
    }
    return g_log_writer_default(level, fields, count, data);
}

struct VanishedWatch {
    VanishedHandler handler;
    gpointer data;
};

gboolean OnDestroyEvent(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer watch) {
    const auto* vanished = static_cast<const VanishedWatch*>(watch);
    vanished->handler(vanished->data);
    return TRUE;
}

void FreeWatch(gpointer watch, GClosure* /*closure*/) { delete static_cast<VanishedWatch*>(watch); }

}  // namespace

bool OpenGtkDisplay() {
    static const bool opened = [] {
        // The display is tried first on our own: a display that cannot be opened is then known
        // from one attempt, with its reason, and GTK does not complain of it on standard error.
        if (DisplayRefusal()) return false;
        gdk_set_allowed_backends("x11");
        // The process keeps the C locale: number parsing and formatting must not follow the user's.
        gtk_disable_setlocale();
        if (!gtk_init_check(nullptr, nullptr)) return false;
        WatchTerminationSignals();
        // GDK's handler for a broken connection has just replaced ours.
        WatchForLostDisplay();
        g_log_set_writer_func(FilterGdkNotices, nullptr, nullptr);
        GtkCssProvider* css = gtk_css_provider_new();
        gtk_css_provider_load_from_data(css, kCompactStyle, -1, nullptr);
        gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        g_object_unref(css);
        return true;
    }();
    return opened;
}

void IterateToolkit() {
    GdkDisplay* display = gdk_display_get_default();
    gdk_x11_display_error_trap_push(display);
    gtk_main_iteration();
    gdk_x11_display_error_trap_pop_ignored(display);
}

void OnDestroyedFromOutside(GtkWidget* window, VanishedHandler handler, gpointer data) {
    g_signal_connect_data(window, "destroy-event", G_CALLBACK(OnDestroyEvent), new VanishedWatch{handler, data},
                          FreeWatch, GConnectFlags{});
}

}  // namespace os
