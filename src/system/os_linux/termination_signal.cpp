#include "system/os_linux/termination_signal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>

namespace os {
namespace {

// Set once, before the handlers go in; the handlers only read it.
int g_request_fd = -1;

// Only async-signal-safe calls: a write on the event counter, errno left as it was.
void NoteRequest(int /*signal*/) {
    const int saved_errno = errno;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(g_request_fd, &one, sizeof one);
    errno = saved_errno;
}

}  // namespace

void WatchTerminationSignals() {
    if (g_request_fd >= 0) return;
    g_request_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (g_request_fd < 0) return;
    struct sigaction action {};
    action.sa_handler = NoteRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A hang-up (the terminal or remote shell that started the run went away) ends the run as
    // SIGTERM does, unless the run was started to outlive its terminal (nohup): then it stays ignored.
    struct sigaction hang_up {};
    if (sigaction(SIGHUP, nullptr, &hang_up) == 0 && hang_up.sa_handler != SIG_IGN) {
        sigaction(SIGHUP, &action, nullptr);
    }
}

bool TakeTerminationRequest() {
    uint64_t count = 0;
    return g_request_fd >= 0 && read(g_request_fd, &count, sizeof count) == static_cast<ssize_t>(sizeof count);
}

bool TerminationRequestPending() {
    if (g_request_fd < 0) return false;
    pollfd request{g_request_fd, POLLIN, 0};
    return ::poll(&request, 1, 0) == 1;
}

int TerminationRequestFd() { return g_request_fd; }

}  // namespace os
