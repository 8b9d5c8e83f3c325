#include "system/os_linux/termination_signal.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>
#include <cstdlib>

namespace {

bool RequestWaits() {
    pollfd waiting{os::TerminationRequestFd(), POLLIN, 0};
    return poll(&waiting, 1, 0) == 1;
}

// Without the handlers any of the signals would end this process here.
TEST(TerminationSignalTest, EachSignalIsARequestThatWaitsUntilTaken) {
    os::WatchTerminationSignals();
    os::WatchTerminationSignals();
    ASSERT_GE(os::TerminationRequestFd(), 0);
    EXPECT_FALSE(os::TakeTerminationRequest());
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(number);
        ASSERT_EQ(std::raise(number), 0);
        EXPECT_TRUE(RequestWaits());
        // Looking does not take it: a box that closes on the request leaves it to the run's end.
        EXPECT_TRUE(os::TerminationRequestPending());
        EXPECT_TRUE(os::TerminationRequestPending());
        EXPECT_TRUE(os::TakeTerminationRequest());
        EXPECT_FALSE(RequestWaits());
        EXPECT_FALSE(os::TerminationRequestPending());
        EXPECT_FALSE(os::TakeTerminationRequest());
    }
    // Signals that come before the request is taken make one close, not several.
    ASSERT_EQ(std::raise(SIGINT), 0);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGHUP), 0);
    EXPECT_TRUE(os::TakeTerminationRequest());
    EXPECT_FALSE(os::TakeTerminationRequest());
}

// A run started to outlive its terminal (nohup) keeps ignoring the hang-up; the other signals are
// still requests. In a fresh process of its own, as the handlers go in once per process.
TEST(TerminationSignalDeathTest, AnIgnoredHangUpStaysIgnored) {
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            os::WatchTerminationSignals();
            std::raise(SIGHUP);
            const bool hang_up_taken = os::TakeTerminationRequest();
            std::raise(SIGTERM);
            std::_Exit(!hang_up_taken && os::TakeTerminationRequest() ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "");
}

}  // namespace
