/*
 * Checks fit_image, which takes a picture's aspect and the scene's aspect and returns the
 * picture's rectangle as fractions of the viewport. The picture fills the side it is relatively
 * wider along and is centred on the other.
 */
#include "scenes/scene_image/image_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageFitTest, ThePictureFillsOneSideAndIsCentredOnTheOther) {
    struct Case {
        const char* label;
        float image_aspect;
        float scene_aspect;
        ImageRect expected;
    };
    // For example, 1024 x 512 has aspect 2, wider than 16:9 = 1.7778. The width stays 1, the
    // height is 1.7778 / 2 = 0.8889 and y is (1 - 0.8889) / 2 = 0.0556. A square in 21:9 goes the
    // other way: the width is 1 / 2.3333 = 0.4286 and x is 0.2857.
    const Case cases[] = {
        {"1024 x 512 in 16:9: bars at top and bottom", 1024.0f / 512.0f, 16.0f / 9.0f, {0.0f, 0.0556f, 1.0f, 0.8889f}},
        {"16:9 in 4:3: bars at top and bottom", 16.0f / 9.0f, 4.0f / 3.0f, {0.0f, 0.125f, 1.0f, 0.75f}},
        {"square in 21:9: bars left and right", 1.0f, 21.0f / 9.0f, {0.2857f, 0.0f, 0.4286f, 1.0f}},
        {"4:3 in 16:9: bars left and right", 4.0f / 3.0f, 16.0f / 9.0f, {0.125f, 0.0f, 0.75f, 1.0f}},
        {"1:2 in 16:9: a narrow column", 0.5f, 16.0f / 9.0f, {0.359375f, 0.0f, 0.28125f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ImageRect rect = fit_image(c.image_aspect, c.scene_aspect);
        EXPECT_NEAR(rect.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(rect.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(rect.width, c.expected.width, 1e-4f);
        EXPECT_NEAR(rect.height, c.expected.height, 1e-4f);
        // Undistorted: the rectangle, measured at the scene's aspect, has the image's.
        EXPECT_NEAR(rect.width * c.scene_aspect / rect.height, c.image_aspect, 1e-5f);
        // An equal margin on both sides means the margin twice plus the width covers the whole
        // viewport.
        EXPECT_FLOAT_EQ(rect.x * 2.0f + rect.width, 1.0f);
        EXPECT_FLOAT_EQ(rect.y * 2.0f + rect.height, 1.0f);
    }
}

// The picture must cover the viewport to the last pixel, with no sliver of bar on either axis.
TEST(ImageFitTest, AnImageOfTheScenesOwnAspectFillsTheSquareExactly) {
    // Includes 1920 / 1080, which equals 16:9 only up to float rounding, and a non-round 2.35.
    for (const float aspect : {16.0f / 9.0f, 1920.0f / 1080.0f, 4.0f / 3.0f, 21.0f / 9.0f, 1.0f, 2.35f}) {
        const ImageRect rect = fit_image(aspect, aspect);
        // Exact comparisons, not tolerances: a rounding that left even a fraction of a bar would
        // fail here.
        EXPECT_EQ(rect.x, 0.0f) << aspect;
        EXPECT_EQ(rect.y, 0.0f) << aspect;
        EXPECT_EQ(rect.width, 1.0f) << aspect;
        EXPECT_EQ(rect.height, 1.0f) << aspect;
    }
}

}  // namespace
