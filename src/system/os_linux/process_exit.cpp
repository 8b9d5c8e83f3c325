#include "system/os_linux/process_exit.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace os {
namespace {

constexpr int kNoExit = -1;
// Room for the exit handlers of a normal end, far beyond what putting the desktop back takes.
constexpr std::chrono::seconds kWaitForOtherThreadsExit{10};

std::atomic<int> g_exit_status{kNoExit};
std::atomic<std::thread::id> g_exiting_thread;

}  // namespace

void ExitProcess(unsigned status) {
    int under_way = kNoExit;
    if (!g_exit_status.compare_exchange_strong(under_way, static_cast<int>(status))) EndDuringExit();
    g_exiting_thread = std::this_thread::get_id();
    std::exit(static_cast<int>(status));
}

bool ExitUnderWay() { return g_exit_status != kNoExit; }

void EndDuringExit() {
    // The exiting thread records itself just after it claims the exit: until then it cannot be here.
    if (g_exiting_thread.load() != std::this_thread::get_id()) {
        std::this_thread::sleep_for(kWaitForOtherThreadsExit);
    }
    std::cout.flush();
    std::_Exit(g_exit_status.load());
}

}  // namespace os
