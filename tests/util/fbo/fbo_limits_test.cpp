/*
 * Table-driven tests of two pure sizing rules. clamp_sample_count lowers a multisample count above
 * the device limit to that limit and leaves counts of 1 or less as they are. fbo_resize_size
 * without non-power-of-two support returns a square whose side is a power of two taken from the
 * width alone.
 */
#include "util/fbo/fbo_limits.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(FboLimitsTest, SampleCountsAboveTheLimitComeDownToIt) {
    struct Case {
        int32_t requested, limit, want;
    };
    // Only counts above the limit change, so limit 1 still brings a request of 4 down to 1, while
    // 0 and negative requests pass through untouched.
    const Case cases[] = {
        {16, 4, 4},
        {8, 4, 4},
        {4, 4, 4},
        {2, 4, 2},
        {16, 32, 16},
        // Single-sample requests stay as they are, even with a limit of 0 or 1.
        {1, 4, 1},
        {0, 4, 0},
        {1, 0, 1},
        {-3, 4, -3},
        {4, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clamp_sample_count(c.requested, c.limit), c.want) << c.requested << " limit " << c.limit;
    }
}

TEST(FboLimitsTest, WithoutNonPowerOfTwoTexturesBothSidesFollowTheWidth) {
    struct Case {
        int32_t width, height;
        FboSize want;
    };
    // The side is the largest power of two strictly below the width, and the height is ignored:
    // 1024 gives 512 rather than 1024, 1025 gives 1024, 3 gives 2, and the int32 maximum gives 1
    // << 30.
    const Case cases[] = {
        {1000, 600, {512, 512}},
        {1024, 768, {512, 512}},
        {300, 2000, {256, 256}},
        {2, 100, {1, 1}},
        {3, 3, {2, 2}},
        {1025, 1, {1024, 1024}},
        {std::numeric_limits<int32_t>::max(), 5, {1 << 30, 1 << 30}},
    };
    for (const Case& c : cases) {
        const FboSize size = fbo_resize_size(c.width, c.height, false);
        EXPECT_EQ(size, c.want) << c.width << "x" << c.height << " gave " << size.width << "x" << size.height;
    }
    // With non-power-of-two support the requested width and height pass through unchanged.
    EXPECT_EQ(fbo_resize_size(1000, 600, true), (FboSize{1000, 600}));
}

}  // namespace
