#include "system/os_linux/message_box.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <utility>

#include "system/os_linux/gtk_display.h"
#include "system/os_linux/termination_signal.h"

namespace os {
namespace {

MessageBoxHandler g_handler;

// The box is shown in this process, on the toolkit of the dialogs, and its loop is ours: a close,
// a destruction from outside and a termination request each end it as Cancel, and no helper
// process is left behind when the run ends.
struct BoxAnswer {
    bool ok_cancel = false;
    int answer = 0;  // 0 while the box waits

    void Give(int given) {
        if (answer == 0) answer = given;
    }
};

void OnResponse(GtkDialog* /*box*/, gint response, gpointer data) {
    static_cast<BoxAnswer*>(data)->Give(response == GTK_RESPONSE_OK ? IDOK : IDCANCEL);
}

// Closing the box without a button counts as Cancel, as in a Win32 box.
gboolean OnDelete(GtkWidget* /*box*/, GdkEvent* /*event*/, gpointer data) {
    static_cast<BoxAnswer*>(data)->Give(IDCANCEL);
    return TRUE;
}

void OnVanished(gpointer data) { static_cast<BoxAnswer*>(data)->Give(IDCANCEL); }

// Escape means Cancel where the box has one, and OK where OK is its only button.
gboolean OnKeyPress(GtkWidget* /*box*/, GdkEventKey* event, gpointer data) {
    auto* answer = static_cast<BoxAnswer*>(data);
    if (event->keyval != GDK_KEY_Escape) return FALSE;
    answer->Give(answer->ok_cancel ? IDCANCEL : IDOK);
    return TRUE;
}

// Ctrl+C, SIGTERM or a hang-up while the box is up: as its close. The request stays for whoever
// ends the run.
gboolean OnTerminationRequest(gint /*fd*/, GIOCondition /*condition*/, gpointer data) {
    static_cast<BoxAnswer*>(data)->Give(IDCANCEL);
    return G_SOURCE_CONTINUE;
}

GtkWidget* MakeBox(const MessageBoxRequest& request, BoxAnswer* answer) {
    const GtkMessageType kind = (request.type & MB_ICONQUESTION) ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO;
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, kind, GTK_BUTTONS_NONE, "%s",
                                            request.text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), request.caption.c_str());
    // With no owner the box stands in the middle of the screen, as on the desktop it comes from.
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    gtk_dialog_add_button(GTK_DIALOG(box), "_OK", GTK_RESPONSE_OK);
    if (answer->ok_cancel) gtk_dialog_add_button(GTK_DIALOG(box), "_Cancel", GTK_RESPONSE_CANCEL);
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    g_signal_connect(box, "response", G_CALLBACK(OnResponse), answer);
    g_signal_connect(box, "delete-event", G_CALLBACK(OnDelete), answer);
    g_signal_connect(box, "key-press-event", G_CALLBACK(OnKeyPress), answer);
    OnDestroyedFromOutside(box, OnVanished, answer);
    return box;
}

int ShowBox(const MessageBoxRequest& request) {
    if (!OpenGtkDisplay()) {
        // No display to show it on: the text still reaches the user, and the run goes on as if the
        // box had been confirmed.
        std::fprintf(stderr, "%s\n%s\n", request.caption.c_str(), request.text.c_str());
        return IDOK;
    }
    // A quit asked for before the box would show is its answer at once.
    if (TerminationRequestPending()) return IDCANCEL;

    BoxAnswer answer;
    answer.ok_cancel = (request.type & 0xF) == MB_OKCANCEL;
    GtkWidget* box = MakeBox(request, &answer);
    const int requests = TerminationRequestFd();
    const guint watch = requests < 0 ? 0 : g_unix_fd_add(requests, G_IO_IN, OnTerminationRequest, &answer);
    gtk_window_present(GTK_WINDOW(box));
    while (answer.answer == 0) IterateToolkit();
    if (watch != 0) g_source_remove(watch);
    gtk_widget_destroy(box);
    // The box must be off the screen before whatever comes next appears.
    while (gtk_events_pending()) IterateToolkit();
    return answer.answer;
}

}  // namespace

int MessageBox(HWND owner, const std::string& text, const std::string& caption, unsigned type) {
    const MessageBoxRequest request{owner, text, caption, type};
    return g_handler ? g_handler(request) : ShowBox(request);
}

void SetMessageBoxHandler(MessageBoxHandler handler) { g_handler = std::move(handler); }

}  // namespace os
