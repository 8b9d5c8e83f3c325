/*
 * Drains the message queue without blocking, dispatching each message until the queue is empty or
 * a quit arrives.
 */
#include "scenes/waiting_messages.h"

#include "system/os_linux/message_queue.h"

bool DispatchWaitingMessages() {
    os::MSG msg;
    while (os::PeekMessage(&msg, nullptr, 0, 0, os::PM_REMOVE)) {
        if (msg.message == os::WM_QUIT) {
            // The quit is reposted with its exit code so that the main loop's own peek still sees
            // it.
            os::PostQuitMessage(static_cast<int>(msg.wParam));
            return true;
        }
        os::DispatchMessage(&msg);
    }
    return false;
}
