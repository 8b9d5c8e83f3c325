/*
 * Tests the log's timestamp and message output, with cout redirected into a string and the clock
 * replaced by a fixed local time. The fixture captures cout at setup, and at teardown it restores
 * both the stream buffer and the clock source, so a test that installs a clock leaves none behind.
 */
#include "util/log/log.h"

#include <gtest/gtest.h>

#include <sstream>

#include "system/os_linux/clock.h"

namespace {

class LogTest : public ::testing::Test {
protected:
    // rdbuf returns the previous buffer, which is kept so that TearDown can give it back to cout
    // before _captured is destroyed.
    void SetUp() override { _saved = std::cout.rdbuf(_captured.rdbuf()); }
    void TearDown() override {
        std::cout.rdbuf(_saved);
        os::ResetClockSource();
    }
    static void SetTime(uint16_t h, uint16_t m, uint16_t s, uint16_t ms) {
        os::ClockSource source;
        // The fields are captured by value because the installed clock source outlives this call.
        source.local_time = [=] {
            os::SYSTEMTIME t;
            t.wHour = h;
            t.wMinute = m;
            t.wSecond = s;
            t.wMilliseconds = ms;
            return t;
        };
        os::SetClockSource(source);
    }

    std::ostringstream _captured;
    std::streambuf* _saved = nullptr;
};

TEST_F(LogTest, TimestampPadsEveryField) {
    struct Case {
        uint16_t h, m, s, ms;
        const char* expected;
    };
    // Each field is zero-padded to a fixed width: two digits for hour, minute and second, and
    // three for milliseconds, so 42 ms prints as 042.
    const Case cases[] = {
        {9, 5, 3, 42, "[09:05:03:042] "},
        {0, 0, 0, 0, "[00:00:00:000] "},
        {23, 59, 59, 7, "[23:59:59:007] "},
        {12, 30, 1, 999, "[12:30:01:999] "},
    };
    for (const Case& c : cases) {
        SetTime(c.h, c.m, c.s, c.ms);
        EXPECT_EQ(GetLogTimestamp(), c.expected);
    }
}

TEST_F(LogTest, LogMsgWritesStampThenFormattedLine) {
    SetTime(9, 5, 3, 42);
    LogMsg("=== Loading {} ===", "Scenes");
    LogMsg("  ..{:02} {:.2f} {:#x}", 7, 1.5, 255);
    EXPECT_EQ(_captured.str(), "[09:05:03:042] === Loading Scenes ===\n[09:05:03:042]   ..07 1.50 0xff\n");
}

TEST_F(LogTest, LogVerboseWritesNothingButEvaluatesItsArguments) {
    int queried = 0;
    auto query = [&] { return ++queried; };
    // query() runs once even though nothing is written, so side effects in the arguments still
    // take place.
    LogVerbose("OpenGL version: {} {}", query(), "text");
    EXPECT_EQ(queried, 1);
    EXPECT_EQ(_captured.str().size(), 0u);
}

}  // namespace
