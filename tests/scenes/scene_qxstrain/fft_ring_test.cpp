/*
 * Tests the qxstrain helpers that group spectrum bins into logarithmic bands, damp and cap a
 * band's summed bins into a value, count how many stacked boxes that value raises, colour each box
 * by its place in the stack, and place a scaled box. Each test feeds worked numbers and edge
 * inputs such as zero, negative or oversized counts.
 */
#include "scenes/scene_qxstrain/fft_ring.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "util/camera/hsl_to_rgb.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using qxstrain::fft_band_ends;
using qxstrain::fft_band_value;
using qxstrain::fft_box_colour;
using qxstrain::fft_stack_height;

TEST(QXSTrainFftBandsTest, BandsGrowLogarithmicallyWithAtLeastOneBinAndEndAtTheLastBin) {
    // The low bands hold one bin each until 2^(10 j / 15) outgrows them.
    EXPECT_THAT(fft_band_ends(16), ElementsAre(1, 2, 3, 4, 6, 10, 16, 25, 40, 64, 101, 161, 256, 406, 645, 1024));
    // With two bands the first still takes one bin and the last ends at bin 1024.
    EXPECT_THAT(fft_band_ends(2), ElementsAre(1, 1024));
    // The exponent of a single band is 0 x infinity: it takes the one bin it must.
    EXPECT_THAT(fft_band_ends(1), ElementsAre(1));
    // Zero or negative band counts give no ends at all.
    EXPECT_THAT(fft_band_ends(0), IsEmpty());
    EXPECT_THAT(fft_band_ends(-3), IsEmpty());
}

TEST(QXSTrainFftBandsTest, MoreBandsThanBinsLeaveTheLastOnesEmptyAtTheLastBin) {
    // 1100 bands over 1024 bins: the ends never go back or past 1024, and exactly 76 bands repeat
    // the previous end and take no bins.
    const std::vector<int32_t> ends = fft_band_ends(1100);
    ASSERT_EQ(ends.size(), 1100u);
    int32_t prev = 0;
    int32_t empty = 0;
    for (int32_t end : ends) {
        ASSERT_GE(end, prev);
        ASSERT_LE(end, 1024);
        empty += end == prev ? 1 : 0;
        prev = end;
    }
    EXPECT_EQ(ends.back(), 1024);
    EXPECT_EQ(empty, 1100 - 1024);
}

TEST(QXSTrainFftBandsTest, ABandsValueIsItsDampedSumLiftedAndCappedAtTheCeiling) {
    struct Case {
        const char* name;
        float sum;
        int32_t n;
        float row_factor;
        float value;
    };
    // The defaults: scale 0.01, gain 4, ceiling 8.
    const Case cases[] = {
        {"silence", 0.0f, 1, 10.0f, 0.0f},
        {"a quiet bin on the newest row", 0.01f, 1, 10.0f, 0.01f / 1.01f * 40.0f},
        {"the same sum spread over a wide band is damped", 0.01f, 100, 10.0f, 0.01f / 2.0f * 40.0f},
        {"an older row is faded by its factor", 0.01f, 1, 5.0f, 0.01f / 1.01f * 20.0f},
        {"a loud band stops at the ceiling", 1.0f, 25, 10.0f, 8.0f},
        {"an empty band (no bins)", 0.0f, 0, 10.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // The cases fit sum / (1 + scale x n) x gain x row_factor, capped at the ceiling. A loud
        // band gives 1 / 1.25 x 40 = 32 and stops at 8. With n 0 the divisor is 1, so no division
        // by zero.
        EXPECT_FLOAT_EQ(fft_band_value(c.sum, c.n, 0.01f, 4.0f, c.row_factor, 8.0f), c.value) << c.name;
    }
}

TEST(QXSTrainFftVoxelsTest, AStackHasABoxForEverySpacingTheValueReaches) {
    struct Case {
        const char* name;
        float value;
        float spacing;
        float sensitivity;
        int32_t boxes;
    };
    const Case cases[] = {
        // q = 1.025 with the defaults: one box for a quiet band.
        {"a quiet band with the defaults", 0.0f, 2.05f, 50.0f, 1},
        {"just below a second box", 1.02f, 2.05f, 50.0f, 1},
        {"just past a second box", 1.03f, 2.05f, 50.0f, 2},
        // q = 8.025: 8.025, 5.975, 3.925, 1.875.
        {"a value of 7", 7.0f, 2.05f, 50.0f, 4},
        {"a band at the default ceiling", 8.0f, 2.05f, 50.0f, 5},
        {"a negative value still shows the bottom box", -100.0f, 2.05f, 50.0f, 1},
        {"no extra height", 0.0f, 2.05f, 0.0f, 1},
        {"a loud band without spacing stacks one box, not forever", 8.0f, 0.0f, 50.0f, 1},
        {"a negative spacing stacks nothing", 0.0f, -1.0f, 50.0f, 0},
    };
    // Counting through the cases, the boxes are the terms q, q - spacing, q - 2 x spacing and so
    // on that stay above 0. A value of 8 gives q 9.025 and five terms down to 0.825. A value of
    // 1.03 gives q 2.055, whose second term, 0.005, just counts. The cases also fix one box for a
    // very negative value or for zero spacing, and none for a negative spacing.
    for (const Case& c : cases) EXPECT_EQ(fft_stack_height(c.value, c.spacing, c.sensitivity), c.boxes) << c.name;
}

TEST(QXSTrainFftVoxelsTest, TheBottomBoxTakesTheBaseLightnessAndTheOthersBlendFromLowToHigh) {
    // The defaults in 0..1.
    const qxstrain::FftColours defaults{{225.0f / 360.0f, 1.0f, 0.16f}, {0.5f, 0.36f, 1.0f}, 0.0f, 7.0f};
    const glm::vec3 low = hsl_to_rgb(defaults.low);
    const glm::vec3 high = hsl_to_rgb(defaults.high);
    struct Case {
        const char* name;
        int32_t s;
        float range;
        glm::vec3 colour;
    };
    // Box s from 1 up blends low to high in HSL by t = (s - 1) / range, capped at 1, before
    // conversion. Box 2 with range 7 is 1/7 of the way, so hue 225/360 x 6/7 + 0.5/7. Box 8 and
    // beyond reach high, and a range of 0 gives high at once.
    const Case cases[] = {
        {"bottom: black at base lightness 0", 0, 7.0f, glm::vec3(0.0f)},
        {"second: the low colour", 1, 7.0f, low},
        {"third: a seventh of the way", 2, 7.0f,
         hsl_to_rgb(glm::vec3(225.0f / 360.0f * 6.0f / 7.0f + 0.5f / 7.0f, 6.0f / 7.0f + 0.36f / 7.0f,
                              1.0f / 7.0f + 0.16f * 6.0f / 7.0f))},
        {"at the end of the range: the high colour", 8, 7.0f, high},
        {"past the range: still the high colour", 30, 7.0f, high},
        {"no range: the high colour at once", 1, 0.0f, high},
    };
    for (const Case& c : cases) {
        qxstrain::FftColours colours = defaults;
        colours.range = c.range;
        EXPECT_NEAR(glm::distance(fft_box_colour(c.s, colours), c.colour), 0.0f, 1e-5f) << c.name;
    }
    qxstrain::FftColours lit = defaults;
    lit.base_lightness = 0.5f;
    // The bottom box keeps the low hue and saturation but takes base_lightness as its lightness,
    // which shows here once lightness 0 no longer turns it black.
    EXPECT_NEAR(glm::distance(fft_box_colour(0, lit), hsl_to_rgb(glm::vec3(225.0f / 360.0f, 1.0f, 0.5f))), 0.0f, 1e-6f);
}

TEST(QXSTrainFftVoxelsTest, ABoxPositionIsScaledWithTheBox) {
    const glm::mat4 m = qxstrain::fft_box_transform(0.1f, 10.0f, 20.0f, -80.0f);
    // The position is given in box units: (10, 20, -80) x 0.1 lands at (1, 2, -8), and each axis
    // is scaled by 0.1.
    EXPECT_NEAR(glm::distance(glm::vec3(m[3]), glm::vec3(1.0f, 2.0f, -8.0f)), 0.0f, 1e-5f);
    for (int axis = 0; axis < 3; ++axis) EXPECT_FLOAT_EQ(m[axis][axis], 0.1f);
}

}  // namespace
