/*
 * Checks where the three glow blobs stand, the emission each gets from its own value, and how a
 * float blend-mode track maps to OpenGL blend factors.
 */
#include "scenes/scene_glowblobs/glow_blobs.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(GlowBlobsTest, ThreeBlobsEachGlowingInItsColourWithItsKey) {
    const auto transforms = glowblobs::GlowBlobTransforms();
    EXPECT_EQ(glm::vec3(transforms[0][3]), glm::vec3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(glm::vec3(transforms[1][3]), glm::vec3(3.0f, 2.0f, 7.5f));
    EXPECT_EQ(glm::vec3(transforms[2][3]), glm::vec3(-7.5f, 2.0f, 3.0f));

    // Blob k reads value k, so a zero second value darkens blob 1 and the fourth value belongs to
    // no blob. Three values are enough, while two throw std::out_of_range.
    const auto emissions = glowblobs::GlowBlobEmissions({1.0f, 0.0f, 0.5f, 9.0f});
    EXPECT_EQ(emissions[0], glm::vec3(0.2f, 0.6f, 1.0f));
    EXPECT_EQ(emissions[1], glm::vec3(0.0f));
    EXPECT_EQ(emissions[2], glm::vec3(0.3f, 0.5f, 0.1f));
    EXPECT_EQ(glowblobs::GlowBlobColors()[1], glm::vec4(0.2f, 1.0f, 0.2f, 0.2f));

    EXPECT_NO_THROW(glowblobs::GlowBlobEmissions({0.0f, 0.0f, 0.0f}));
    EXPECT_THROW(glowblobs::GlowBlobEmissions({1.0f, 1.0f}), std::out_of_range);
}

// The mode is cut toward zero, so -0.5 acts as 0 and 1.9 as 1. 0 gives SRC_ALPHA, ONE; 1 gives
// standard alpha blending; every other whole number, including -1 and 1e30, gives ONE, ONE.
TEST(GlowBlobsTest, BlendModeTruncatesTowardZero) {
    const struct {
        float mode;
        GLenum source;
        GLenum destination;
    } cases[] = {
        {0.0f, GL_SRC_ALPHA, GL_ONE}, {-0.5f, GL_SRC_ALPHA, GL_ONE}, {1.0f, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {1.9f, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {2.0f, GL_ONE, GL_ONE}, {-1.0f, GL_ONE, GL_ONE},
        {1e30f, GL_ONE, GL_ONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const glowblobs::BlendFactors factors = glowblobs::GlowBlobBlendFactors(c.mode);
        EXPECT_EQ(factors.source, c.source);
        EXPECT_EQ(factors.destination, c.destination);
    }
}

}  // namespace
