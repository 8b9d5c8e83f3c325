#pragma once

// The widget toolkit's connection to the display, shared by the dialogs and the message boxes.
#include <gtk/gtk.h>

namespace os {

// Opens the display once, with the dialogs' compact style and the termination signals watched;
// false when there is no display to show anything on.
bool OpenGtkDisplay();

// A top-level window that another client destroys (a window manager's kill, xdotool windowclose)
// gets no close request. GDK tells of it with a "destroy-event"; the handler answers it as the
// close box and keeps the widget, whose window GDK already knows to be gone, for its owner's own
// destruction later.
using VanishedHandler = void (*)(gpointer data);
void OnDestroyedFromOutside(GtkWidget* window, VanishedHandler handler, gpointer data);

// Until its DestroyNotify arrives, the toolkit goes on drawing on a window destroyed from outside,
// and the server refuses every request of that draw; the toolkit would end the run for the first
// refusal. One iteration of the toolkit's main loop, whose requests' errors are ignored: the loops
// of the dialogs and boxes run on it.
void IterateToolkit();

}  // namespace os
