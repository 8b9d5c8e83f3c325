#include "scenes/loading_hold.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(LoadingHoldTest, TheValueFallsFromOneToZeroAndStaysWithinThem) {
    const struct {
        int32_t remaining;
        int32_t hold;
        float progress;
    } cases[] = {
        {500, 500, 1.0f},
        {250, 500, 0.5f},
        {0, 500, 0.0f},
        {-20, 500, 0.0f},  // the counter ran past the end
        {std::numeric_limits<int32_t>::min(), 500, 0.0f},
        {700, 500, 1.0f},  // a counter that went back
        {0, 0, 0.0f},      // no hold
        {100, 0, 0.0f},
        {100, -5, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(loading_hold_progress(c.remaining, c.hold), c.progress) << c.remaining << " of " << c.hold;
    }
}

}  // namespace
