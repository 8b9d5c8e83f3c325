#include "system/os_linux/process_exit.h"

#include <atomic>
#include <cstdlib>
#include <iostream>

namespace os {
namespace {

constexpr int kNoExit = -1;
std::atomic<int> g_exit_status{kNoExit};

}  // namespace

void ExitProcess(unsigned status) {
    int under_way = kNoExit;
    if (!g_exit_status.compare_exchange_strong(under_way, static_cast<int>(status))) {
        std::cout.flush();
        std::_Exit(under_way);
    }
    std::exit(static_cast<int>(status));
}

bool ExitUnderWay() { return g_exit_status != kNoExit; }

}  // namespace os
