/*
 * Checks two pure value helpers of the post-processing effects without a GL context: the dither
 * block scale at fixed factors, and the fade colour's target level and amount.
 */
#include <gtest/gtest.h>

#include "effects/postproc/dither.h"
#include "effects/postproc/fade.h"

namespace {

TEST(PostProcValuesTest, DitherBlocksShrinkWithTheCubeOfTheFactor) {
    EXPECT_FLOAT_EQ(Effects::dither_block_scale(0.0f), 1.0f);
    // The expected values match (1 - 0.85 f) cubed: at 0.5 that is 0.575^3 = 0.190109375, and at 0
    // it is 1.
    EXPECT_FLOAT_EQ(Effects::dither_block_scale(0.5f), 0.190109375f);
    // 1 - 0.85 is 0.14999998 in single precision.
    EXPECT_NEAR(Effects::dither_block_scale(1.0f), 0.003375f, 1e-8f);
    // The default on a 1920 x 822 picture: about 365 x 156 blocks.
    EXPECT_EQ(static_cast<int>(1920 * Effects::dither_block_scale(0.5f)), 365);
    // 1920 x 0.190109375 = 365.01 and 822 x 0.190109375 = 156.27, both truncated by the cast.
    EXPECT_EQ(static_cast<int>(822 * Effects::dither_block_scale(0.5f)), 156);
}

TEST(PostProcValuesTest, FadeTargetIsWhiteOnlyForPositiveValuesAndTheAmountIsTheMagnitude) {
    const struct {
        float value;
        float level;
        float amount;
    } cases[] = {{0.3f, 1.0f, 0.3f}, {-0.3f, 0.0f, 0.3f}, {0.0f, 0.0f, 0.0f}, {-0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    for (const auto& c : cases) {
        const glm::vec2 color = Effects::fade_color(c.value);
        // Exact comparison, since the level is expected to be exactly 0 or 1; zero and negative
        // zero both count as not positive.
        EXPECT_EQ(color.x, c.level) << c.value;
        EXPECT_FLOAT_EQ(color.y, c.amount) << c.value;
    }
}

}  // namespace
