#include "system/os_linux/lost_display.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace os {
namespace {

std::atomic<bool> g_lost{false};

// Ends the run as a fatal exit does: status 1 through exit(), so the exit handlers (which ask
// nothing of the X server now) run and what was logged reaches its file. A second broken request
// while the process ends leaves at once, with the log already out.
int OnDisplayLost(Display* display) {
    std::cout.flush();
    if (g_lost.exchange(true)) std::_Exit(1);
    std::fprintf(stderr, "Lost the connection to the X server %s\n", XDisplayString(display));
    std::exit(1);
}

}  // namespace

void WatchForLostDisplay() { XSetIOErrorHandler(OnDisplayLost); }

bool DisplayLost() { return g_lost; }

}  // namespace os
