#include "system/os_linux/termination_signal.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>

namespace {

bool RequestWaits() {
    pollfd waiting{os::TerminationRequestFd(), POLLIN, 0};
    return poll(&waiting, 1, 0) == 1;
}

// Without the handlers either signal would end this process here.
TEST(TerminationSignalTest, EachSignalIsARequestThatWaitsUntilTaken) {
    os::WatchTerminationSignals();
    os::WatchTerminationSignals();
    ASSERT_GE(os::TerminationRequestFd(), 0);
    EXPECT_FALSE(os::TakeTerminationRequest());
    for (int number : {SIGINT, SIGTERM}) {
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
    EXPECT_TRUE(os::TakeTerminationRequest());
    EXPECT_FALSE(os::TakeTerminationRequest());
}

}  // namespace
