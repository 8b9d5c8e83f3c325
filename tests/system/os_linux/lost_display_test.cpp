#include "system/os_linux/lost_display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "system/os_linux/desktop_restore.h"
#include "system/os_linux/process_exit.h"

namespace {

using ::testing::ExitedWithCode;

// Stands in for SDL: says on standard error what putting the desktop back asked of it.
class RecordingVideo final : public os::DesktopVideo {
public:
    bool IsFullscreen(os::HWND /*window*/) override { return true; }
    void LeaveFullscreen(os::HWND /*window*/) override { std::fprintf(stderr, "left full screen\n"); }
    void Close() override { std::fprintf(stderr, "closed the video\n"); }
};

// The program's two connections to the X server: the toolkit's, which the boxes use, and SDL's,
// which the show's full-screen window lives on.
int g_toolkit_connection;
int g_sdl_connection;
os::Window g_show;

void RestoreTheShowsDesktop() {
    RecordingVideo video;
    os::RestoreDesktop({&g_show}, video);
}

// The show is up in full screen, with the desktop's restore among the exit handlers, when one
// connection breaks.
[[noreturn]] void BreakWithTheShowInFullScreen(const void* broken) {
    g_show.sdl_window = reinterpret_cast<SDL_Window*>(&g_show);  // only the recorder is asked about it
    g_show.x_connection = &g_sdl_connection;
    std::atexit(RestoreTheShowsDesktop);
    os::EndForLostConnection(broken, ":7");
}

TEST(LostDisplayDeathTest, OnlyWhatGoesThroughTheBrokenConnectionIsSkipped) {
    // A box's connection broke (xkill on the box): the show's desktop is still put back.
    EXPECT_EXIT(BreakWithTheShowInFullScreen(&g_toolkit_connection), ExitedWithCode(1),
                "^Lost the connection to the X server :7\nleft full screen\nclosed the video\n$");
    // The show's own connection broke: nothing more is asked through it.
    EXPECT_EXIT(BreakWithTheShowInFullScreen(&g_sdl_connection), ExitedWithCode(1),
                "^Lost the connection to the X server :7\n$");
}

void BreakDuringTheExit() { os::EndForLostConnection(&g_sdl_connection, ":7"); }

// An exit handler's request meets a broken connection while the run ends: exit() is not entered a
// second time, and the run keeps the status it was ending with.
TEST(LostDisplayDeathTest, ABreakDuringAnExitUnderWayKeepsThatExitsStatus) {
    for (const unsigned status : {0u, 1u}) {
        EXPECT_EXIT(
            {
                std::atexit(BreakDuringTheExit);
                os::ExitProcess(status);
            },
            ExitedWithCode(static_cast<int>(status)), "^Lost the connection to the X server :7\n$")
            << status;
    }
}

}  // namespace
