#include "system/os_linux/video_driver.h"

#include <gtest/gtest.h>

namespace {

// SDL tries a list's drivers in order: only another driver named first is set aside.
TEST(VideoDriverTest, OnlyAnotherDriverNamedFirstIsSetAside) {
    const struct {
        const char* setting;
        bool set_aside;
    } cases[] = {
        {nullptr, false},      {"", false},          {"x11", false},        {"X11", false},
        {"x11,wayland", false}, {"x11,", false},      {"wayland", true},     {"wayland,x11", true},
        {"dummy", true},       {",x11", true},       {"x111", true},        {"x1", true},
        {" x11", true},        {"x11\nwayland", true},
    };
    for (const auto& [setting, set_aside] : cases) {
        EXPECT_EQ(os::PutsAnotherVideoDriverFirst(setting), set_aside) << (setting ? setting : "(none)");
    }
}

}  // namespace
