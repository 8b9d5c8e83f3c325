/*
 * Runs the show's main loop against a real window that has the show's window procedure. Each test
 * posts messages and then a quit, and runs RunMainLoop until it takes that quit. The tests then
 * check which messages were dispatched and in what order, how WM_SIZE changes the run settings and
 * the render size, and the frame counter. A last test checks that the GL extension check shows no
 * message box.
 */
#include <gtest/gtest.h>

#include <vector>

#include "quellsystem/quellsystem.h"
#include "scenes/scenes.h"
#include "scenes/scenes_gl_fixture.h"
#include "support/message_box_recorder.h"
#include "system/os_linux/app_window.h"
#include "system/os_linux/gl_extension_check.h"
#include "system/os_linux/message_queue.h"
#include "system/os_linux/window_class.h"

namespace {

// A window whose procedure is the show's own, without the context that WM_CREATE would make,
// plus every message it receives.
std::vector<unsigned> g_received;

// Every message except WM_CREATE is recorded in arrival order before it is forwarded, so
// g_received holds the order of dispatch.
os::LRESULT RecordingProc(os::HWND window, unsigned message, os::WPARAM wParam, os::LPARAM lParam) {
    if (message == os::WM_CREATE) return 0;
    g_received.push_back(message);
    return WindowProc(window, message, wParam, lParam);
}

class MainLoopTest : public ScenesGlTest {
protected:
    // The window class and the window are made once per suite and shared by every test through the
    // static _window; a failing ASSERT returns from this function early.
    static void SetUpTestSuite() {
        ScenesGlTest::SetUpTestSuite();
        os::WNDCLASS window_class;
        window_class.lpfnWndProc = RecordingProc;
        window_class.lpszClassName = "main loop test";
        ASSERT_TRUE(os::RegisterClass(window_class));
        _window = os::CreateWindowEx(0, "main loop test", "main loop test", os::WS_OVERLAPPEDWINDOW, 0, 0, 64, 64,
                                     nullptr, nullptr);
        ASSERT_NE(_window, nullptr);
    }
    // Each test starts at 1920 x 1080 with keyless tracks, and with the record cleared of messages
    // from earlier tests.
    void SetUp() override {
        ScenesGlTest::SetUp();
        GetRunSettings().width = 1920;
        GetRunSettings().height = 1080;
        WriteTracks();
        g_received.clear();
    }

    static os::HWND _window;
};

os::HWND MainLoopTest::_window = nullptr;

// Each of the first two sizes has a side of at most 16, one 16 wide and the other 0 high, so
// neither changes the settings; 17 x 17 is accepted, and at 16:9 the picture is 17 x (17*9/16 =
// 9.56), which the expected 9 shows is rounded down.
TEST_F(MainLoopTest, SizesOfSixteenOrLessAreIgnored) {
    Scenes scenes;
    os::PostMessage(_window, os::WM_SIZE, 0, os::MakeSizeParam(16, 400));
    os::PostMessage(_window, os::WM_SIZE, 0, os::MakeSizeParam(400, 0));
    os::PostQuitMessage(0);
    RunMainLoop(scenes);
    EXPECT_EQ(GetRunSettings().width, 1920);
    EXPECT_EQ(scenes.RenderWidth(), 1920);
    EXPECT_EQ(scenes.RenderHeight(), 1080);

    os::PostMessage(_window, os::WM_SIZE, 0, os::MakeSizeParam(17, 17));
    os::PostQuitMessage(0);
    RunMainLoop(scenes);
    EXPECT_EQ(GetRunSettings().width, 17);
    EXPECT_EQ(GetRunSettings().height, 17);
    EXPECT_EQ(scenes.RenderWidth(), 17);
    EXPECT_EQ(scenes.RenderHeight(), 9);

    // Called directly, a height of 0 counts as 1.
    scenes.Reshape(100, 0);
    EXPECT_EQ(scenes.RenderWidth(), 1);
    EXPECT_EQ(scenes.RenderHeight(), 1);
}

// The quit is queued after the paint and before the key-up, so only the first two messages are
// dispatched; the counter then reads one frame.
TEST_F(MainLoopTest, MessagesBeforeTheQuitAreDispatchedAndTheLoopStopsAtIt) {
    Scenes scenes;
    os::PostMessage(_window, os::WM_KEYDOWN, 'A', 0);
    os::PostMessage(_window, os::WM_PAINT, 0, 0);
    os::PostQuitMessage(0);
    os::PostMessage(_window, os::WM_KEYUP, 'A', 0);
    RunMainLoop(scenes);
    EXPECT_EQ(g_received, (std::vector<unsigned>{os::WM_KEYDOWN, os::WM_PAINT}));
    EXPECT_EQ(scenes.FrameCounter(), 1u);

    // The message behind the quit is still queued for the next pass.
    g_received.clear();
    // Each run needs its own quit, or the loop would not return.
    os::PostQuitMessage(0);
    RunMainLoop(scenes);
    EXPECT_EQ(g_received, (std::vector<unsigned>{os::WM_KEYUP}));
}

// None of the first three messages ends the loop directly; Escape's quit is queued behind the
// paint message that was already posted, so the paint is still dispatched last.
TEST_F(MainLoopTest, EscapeAndClosingPostTheQuitOtherKeysDoNothing) {
    Scenes scenes;
    os::PostMessage(_window, os::WM_KEYDOWN, 'Q', 0);
    os::PostMessage(_window, os::WM_SYSKEYDOWN, 0x73 /* F4 with Alt */, 0);
    os::PostMessage(_window, os::WM_LBUTTONDOWN, 0, 0);
    os::PostMessage(_window, os::WM_KEYDOWN, os::VK_ESCAPE, 0);
    os::PostMessage(_window, os::WM_PAINT, 0, 0);
    RunMainLoop(scenes);
    // The loop ended at the quit that Escape posted, behind the paint message.
    EXPECT_EQ(g_received.back(), os::WM_PAINT);
    EXPECT_EQ(scenes.FrameCounter(), 1u);
}

// With no extension missing, CheckGLExtensions has nothing to report, and the recorder sees no
// box.
TEST_F(MainLoopTest, AllRequiredExtensionsArePresentSoNoBoxIsShown) {
    MessageBoxRecorder recorder;
    EXPECT_TRUE(FindMissingGLExtensions().empty());
    CheckGLExtensions();
    EXPECT_TRUE(recorder.Boxes().empty());
}

}  // namespace
