#include <gtest/gtest.h>

#include "system/os_linux/message_queue.h"
#include "system/os_linux/window_class.h"
#include "system/os_linux/window_internal.h"

// After the test framework: the X headers it brings define None and Bool as macros.
#include <SDL_syswm.h>

namespace {

// What a lost connection and a window destroyed from outside are matched by: the window's X id and
// the connection SDL holds it on, as the video layer records them when it makes the window.
TEST(WindowGlTest, AWindowRecordsTheXConnectionAndIdSdlHoldsItBy) {
    os::WNDCLASS window_class;
    window_class.lpfnWndProc = os::DefWindowProc;
    window_class.lpszClassName = "recorded connection test";
    ASSERT_TRUE(os::RegisterClass(window_class));
    const os::HWND window = os::CreateWindowEx(0, "recorded connection test", "recorded connection test",
                                               os::WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr);
    ASSERT_NE(window, nullptr);

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window->sdl_window, &info)) << SDL_GetError();
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    EXPECT_NE(window->x_connection, nullptr);
    EXPECT_EQ(window->x_connection, info.info.x11.display);
    EXPECT_NE(window->x_window, 0u);
    EXPECT_EQ(window->x_window, info.info.x11.window);
    EXPECT_EQ(os::FindXWindow(info.info.x11.window), window);
}

}  // namespace
