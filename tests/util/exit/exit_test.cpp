#include "util/exit/exit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "support/message_box_recorder.h"
#include "system/os_linux/cursor.h"
#include "system/os_linux/message_box.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

// EXPECT_EXIT matches only the child's stderr, so stdout and a text report of each message box are
// routed there.
void PrepareWitness() {
    RedirectStdoutToStderr();
    ReportMessageBoxesOnStderr();
}

TEST(ExitMsgDeathTest, LogsShowsBoxAndExitsWithOne) {
    // The braces in "a {b} c" reach the log untouched, so ExitMsg does not treat its message as a
    // format string.
    EXPECT_EXIT(
        {
            PrepareWitness();
            ExitMsg(__FILE__, 42, "a {b} c");
        },
        ::testing::ExitedWithCode(1),
        AllOf(HasSubstr("] Error in file tests/util/exit/exit_test.cpp:42:\na {b} c\n"),
              HasSubstr("BOX caption=Error in file tests/util/exit/exit_test.cpp:42 "
                        "text=Error in file tests/util/exit/exit_test.cpp:42:\na {b} c cursor=1")));
}

TEST(ExitMsgDeathTest, ShowsTheCursorEvenAfterItWasHiddenSeveralTimes) {
    // After three hides the box reports cursor=0, where no hides gave cursor=1.
    EXPECT_EXIT(
        {
            PrepareWitness();
            os::ShowCursor(false);
            os::ShowCursor(false);
            os::ShowCursor(false);
            ExitMsg(__FILE__, 7, "hidden");
        },
        ::testing::ExitedWithCode(1), HasSubstr("cursor=0"));
}

TEST(ExitMsgDeathTest, FormatsArgumentsButLeavesBracesOfTheResultAlone) {
    // The argument's braces are substituted as text and not formatted a second time.
    EXPECT_EXIT(
        {
            PrepareWitness();
            ExitMsgFmt(__FILE__, 9, "GLEW Error: {}", "{missing}");
        },
        ::testing::ExitedWithCode(1), HasSubstr("exit_test.cpp:9:\nGLEW Error: {missing}\n"));
}

TEST(ExitMsgDeathTest, AssertFailsOnlyOnFalse) {
    // A true condition returns normally, so it runs in the test process itself.
    Assert(__FILE__, __LINE__, true);
    EXPECT_EXIT(
        {
            PrepareWitness();
            Assert(__FILE__, 11, false);
        },
        ::testing::ExitedWithCode(1), HasSubstr("exit_test.cpp:11:\nAssert failed\n"));
}

TEST(ExitMsgDeathTest, ExceptionWhileReportingStillExitsWithOne) {
    // No witness here: the throwing box handler must still end the child with code 1 and the
    // exception text on stderr.
    EXPECT_EXIT(
        {
            os::SetMessageBoxHandler([](const os::MessageBoxRequest&) -> int { throw std::runtime_error("boom"); });
            ExitMsg(__FILE__, 1, "first");
        },
        ::testing::ExitedWithCode(1), HasSubstr("Fatal error during ExitMsg!\nException: boom\n"));
}

// Registered with atexit, so it runs during the exit the first ExitMsg starts.
void FailAgainWhileExiting() { ExitMsg("tests/atexit", 2, "second"); }

// The failure inside the exit handler is logged but shows no box of its own, and the exit code
// stays 1.
TEST(ExitMsgDeathTest, ReenteredFromAnExitHandlerEndsOnceWithOne) {
    EXPECT_EXIT(
        {
            PrepareWitness();
            std::atexit(FailAgainWhileExiting);
            ExitMsg(__FILE__, 1, "first");
        },
        ::testing::ExitedWithCode(1),
        AllOf(HasSubstr("BOX caption=Error in file tests/util/exit/exit_test.cpp:1 "),
              HasSubstr("Error in file tests/atexit:2:\nsecond\n"), Not(HasSubstr("BOX caption=Error in file tests/atexit"))));
}

TEST(ShowMessageTest, ShowsAnOkBoxWithoutOwner) {
    // The recorder captures boxes in-process, so no death test is needed.
    MessageBoxRecorder recorder;
    ShowMessage("Warning", "Can't act as Sync Client in data file write mode!");
    ASSERT_EQ(recorder.Boxes().size(), 1u);
    const os::MessageBoxRequest& box = recorder.Boxes()[0];
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.caption, "Warning");
    EXPECT_EQ(box.text, "Can't act as Sync Client in data file write mode!");
    EXPECT_EQ(box.type, os::MB_OK);
}

}  // namespace
