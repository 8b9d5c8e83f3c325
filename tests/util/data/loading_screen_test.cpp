#include "util/data/loading_screen.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadingPictureTest, ProgressBarForTwoHundredEntriesWithFiftyUsed) {
    const float fraction = loading_fraction(50, 200);
    EXPECT_EQ(fraction, 0.25f);
    const std::array<float, 40> v = progress_bar_vertices(21.0f / 9.0f, fraction);
    // The fill quadrilateral runs from x 0.28 to 0.39 between y 0.35 and 0.37.
    EXPECT_FLOAT_EQ(v[32], 0.28f);
    EXPECT_FLOAT_EQ(v[34], 0.39f);
    EXPECT_FLOAT_EQ(v[36], 0.39f);
    EXPECT_FLOAT_EQ(v[33], 0.37f);
    EXPECT_FLOAT_EQ(v[37], 0.35f);
    // The top and bottom edges are 0.002 x aspect thick.
    EXPECT_NEAR(v[1] - v[5], 0.002f * 21.0f / 9.0f, 1e-6f);
    // 50 is not more than half of 200: the picture stays white whatever the value.
    EXPECT_EQ(progress_bar_color(0.3f, 50, 200), glm::vec4(1.0f));
    EXPECT_EQ(progress_bar_color(0.3f, 101, 200), glm::vec4(0.3f));
    EXPECT_EQ(loading_fraction(0, 0), 0.0f);
}

TEST(LoadingPictureTest, AsciiColumnsFollowTheCount) {
    struct Case {
        int32_t count, total, columns;
    };
    const Case cases[] = {
        {0, 0, 1}, {0, 100, 1}, {50, 100, 2}, {100, 100, 4},  // read mode: at most four
        {499, 500, 3},                                          // other modes: at most three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << "/" << c.total);
        EXPECT_EQ(ascii_loading_columns(c.count, c.total), c.columns);
    }
}

}  // namespace
