#pragma once

#include <cstdint>

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <glm/vec4.hpp>

// GL tests derive from this: one hidden window with a compatibility context per test process,
// current on the test thread, with the viewport set to the whole window.
class GlTest : public ::testing::Test {
public:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 256;

    static void SetUpTestSuite();

protected:
    void SetUp() override;

    // The RGBA8 pixel at (x, y), origin at the bottom left, from the current read framebuffer.
    static glm::u8vec4 ReadPixel(int x, int y);
};
