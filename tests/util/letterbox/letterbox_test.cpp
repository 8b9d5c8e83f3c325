/*
 * Checks that fit_aspect returns the largest rectangle of the given aspect that fits in a width by
 * height area, centred, with sizes and offsets truncated to whole pixels.
 */
#include "util/letterbox/letterbox.h"

#include <gtest/gtest.h>

namespace {

TEST(LetterboxTest, LargestCentredRectangleOfTheAspectThatFits) {
    struct Case {
        int width, height;
        float aspect;
        Letterbox expected;
    };
    // At 1920x1080 and 21:9 the height is 1920 / 2.333 = 822.86, cut to 822, and the bars share
    // the rest: (1080 - 822) / 2 = 129.
    const Case cases[] = {
        {1920, 1080, 21.0f / 9.0f, {0, 129, 1920, 822}},
        {1920, 1080, 16.0f / 9.0f, {0, 0, 1920, 1080}},    // equal ratios in single precision
        {1000, 1000, 16.0f / 9.0f, {0, 219, 1000, 562}},   // 562.5 truncated
        {3000, 1000, 16.0f / 9.0f, {611, 0, 1777, 1000}},  // bars left and right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const Letterbox box = fit_aspect(c.width, c.height, c.aspect);
        EXPECT_EQ(box.x, c.expected.x);
        EXPECT_EQ(box.y, c.expected.y);
        EXPECT_EQ(box.width, c.expected.width);
        EXPECT_EQ(box.height, c.expected.height);
    }
}

}  // namespace
