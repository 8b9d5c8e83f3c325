#include "system/os_linux/lost_display.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <iostream>

#include "system/os_linux/process_exit.h"

namespace os {
namespace {

// The program holds a few connections at most (the toolkit's, SDL's); the handler may run on any
// thread that uses one, so the record is lock-free.
constexpr int kMaxLostConnections = 8;
std::atomic<const void*> g_lost[kMaxLostConnections];
std::atomic<bool> g_reported{false};

void NoteLost(const void* connection) {
    for (auto& slot : g_lost) {
        const void* empty = nullptr;
        if (slot.load() == connection || slot.compare_exchange_strong(empty, connection)) return;
    }
}

int OnDisplayLost(Display* display) { EndForLostConnection(display, XDisplayString(display)); }

}  // namespace

void WatchForLostDisplay() { XSetIOErrorHandler(OnDisplayLost); }

bool ConnectionLost(const void* connection) {
    if (connection == nullptr) return false;
    for (const auto& slot : g_lost) {
        if (slot.load() == connection) return true;
    }
    return false;
}

// Ends through the exit handlers, so that they (which ask nothing of a lost connection) run and
// what was logged reaches its file.
void EndForLostConnection(const void* connection, const char* display_name) {
    NoteLost(connection);
    std::cout.flush();
    if (!g_reported.exchange(true)) std::fprintf(stderr, "Lost the connection to the X server %s\n", display_name);
    ExitProcess(1);
}

}  // namespace os
