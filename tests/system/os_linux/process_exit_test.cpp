#include "system/os_linux/process_exit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "system/os_linux/lost_display.h"
#include "util/exit/exit.h"

namespace {

using ::testing::ExitedWithCode;

int g_connection;

void FatalError() { ExitMsg("tests/system/os_linux/process_exit_test.cpp", 1, "a second error"); }
void LostConnection() { os::EndForLostConnection(&g_connection, ":7"); }
void AnotherExit() { os::ExitProcess(5); }

struct SecondEnd {
    const char* what;
    void (*end)();
};
const SecondEnd kSecondEnds[] = {
    {"the fatal exit", FatalError},
    {"a lost connection", LostConnection},
    {"another exit", AnotherExit},
};

// An exit handler of the exit under way meets a second end: the run ends at once, with the status
// it was ending with.
void (*g_end_in_handler)() = nullptr;
void EndInHandler() { g_end_in_handler(); }

TEST(ProcessExitDeathTest, AnEndReachedInAnExitHandlerKeepsTheFirstExitsStatus) {
    for (const SecondEnd& second : kSecondEnds) {
        for (const unsigned status : {0u, 3u}) {
            EXPECT_EXIT(
                {
                    g_end_in_handler = second.end;
                    std::atexit(EndInHandler);
                    os::ExitProcess(status);
                },
                ExitedWithCode(static_cast<int>(status)), "")
                << second.what << ", status " << status;
        }
    }
}

// An exit handler that takes a while (putting the desktop back) while another thread reaches an
// end: that thread must neither cut the handler short nor change the status.
void (*g_end_on_other_thread)() = nullptr;
void RestoreWhileAnotherThreadEnds() {
    std::atomic<bool> started{false};
    std::thread([&started] {
        started = true;
        g_end_on_other_thread();
    }).detach();
    while (!started) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::fprintf(stderr, "desktop restored\n");
}

TEST(ProcessExitDeathTest, AnEndReachedOnAnotherThreadLetsTheFirstExitFinish) {
    for (const SecondEnd& second : kSecondEnds) {
        EXPECT_EXIT(
            {
                g_end_on_other_thread = second.end;
                std::atexit(RestoreWhileAnotherThreadEnds);
                os::ExitProcess(2);
            },
            ExitedWithCode(2), "desktop restored\n$")
            << second.what;
    }
}

}  // namespace
