/*
 * Checks append_piece_colours on hand-built position lists. From the given first vertex to the
 * end, each vertex gets a mix of top and bottom set by where its y lies between the lowest and
 * highest y of those vertices. Four floats per vertex are appended to the colour list. Mix gives
 * the expected linear blend, and Colours cuts the floats back into vec4s.
 */
#include "scenes/scene_lwglowshapes/piece_colour_ramp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/vec4.hpp>

namespace {

using glowshapes::append_piece_colours;
using glowshapes::RampColour;

// The two colours differ in every channel, so a swapped or skipped channel in the mix shows up.
const RampColour kTop{{1.0f, 0.5f, 0.0f}, 0.9f};
const RampColour kBottom{{0.0f, 0.25f, 1.0f}, 0.1f};

// k is the top colour's share: 0 gives the bottom colour and 1 gives the top.
glm::vec4 Mix(float k) {
    const glm::vec3 rgb = k * kTop.rgb + (1.0f - k) * kBottom.rgb;
    return glm::vec4(rgb, k * kTop.alpha + (1.0f - k) * kBottom.alpha);
}

std::vector<glm::vec4> Colours(const std::vector<float>& colours) {
    std::vector<glm::vec4> out;
    for (size_t i = 0; i + 3 < colours.size(); i += 4) {
        out.emplace_back(colours[i], colours[i + 1], colours[i + 2], colours[i + 3]);
    }
    return out;
}

TEST(PieceColourRampTest, EachVertexTakesItsShareOfTheTwoColoursByHeightWithinThePiece) {
    struct Case {
        const char* what;
        std::vector<float> ys;
        std::vector<float> k;
    };
    // In the first case the heights span -1 to 3, so y 0 lies a quarter of the way up and y 2
    // three quarters. Large y values must still reach shares of 0 and 1. Two vertices tied at the
    // lowest height both take the bottom colour.
    const Case cases[] = {
        {"bottom, top, between", {-1.0f, 3.0f, 0.0f, 2.0f}, {0.0f, 1.0f, 0.25f, 0.75f}},
        {"top first", {5.0f, 4.0f, 4.5f}, {1.0f, 0.0f, 0.5f}},
        {"far from the origin", {1000.0f, 1002.0f}, {0.0f, 1.0f}},
        {"two at the bottom", {-7.0f, -7.0f, -6.0f}, {0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        std::vector<float> positions;
        for (const float y : c.ys) positions.insert(positions.end(), {0.3f, y, -2.0f});
        std::vector<float> colours;
        append_piece_colours(colours, positions, 0, kTop, kBottom);
        const std::vector<glm::vec4> got = Colours(colours);
        ASSERT_EQ(got.size(), c.ys.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            const glm::vec4 expected = Mix(c.k[i]);
            for (int channel = 0; channel < 4; ++channel) {
                EXPECT_NEAR(got[i][channel], expected[channel], 1e-6f) << c.what << " vertex " << i;
            }
        }
    }
}

TEST(PieceColourRampTest, OnlyThePieceFromItsFirstVertexOnIsMeasuredAndColoured) {
    // An earlier piece far below and far above must not stretch this one's ramp.
    std::vector<float> positions = {0.0f, -50.0f, 0.0f, 0.0f, 50.0f, 0.0f};
    positions.insert(positions.end(), {1.0f, 2.0f, 0.0f, 1.0f, 4.0f, 0.0f});
    // The colour list already holds two vertices' worth of -1, standing for the earlier piece. The
    // call must append after them and leave them untouched.
    std::vector<float> colours(8, -1.0f);
    // Starting at vertex 2 measures only y 2 and y 4, so those vertices take k 0 and 1 even though
    // the earlier vertices reach -50 and 50.
    append_piece_colours(colours, positions, 2, kTop, kBottom);
    ASSERT_EQ(colours.size(), 16u);
    const std::vector<glm::vec4> got = Colours(colours);
    EXPECT_EQ(got[0], glm::vec4(-1.0f));
    EXPECT_EQ(got[1], glm::vec4(-1.0f));
    EXPECT_EQ(got[2], Mix(0.0f));
    EXPECT_EQ(got[3], Mix(1.0f));
}

TEST(PieceColourRampTest, APieceWithNoHeightTakesTheTopColourWithoutDividingByZero) {
    // All at one height, and the case the scene makes with a size of 0: every vertex at one point.
    for (const float y : {0.0f, -3.0f, 250000.0f}) {
        std::vector<float> positions;
        for (int i = 0; i < 24; ++i) positions.insert(positions.end(), {static_cast<float>(i), y, 1.0f});
        std::vector<float> colours;
        append_piece_colours(colours, positions, 0, kTop, kBottom);
        // 24 vertices with four channels each make 96 floats.
        ASSERT_EQ(colours.size(), 96u);
        for (const glm::vec4& c : Colours(colours)) {
            EXPECT_FALSE(std::isnan(c.r) || std::isnan(c.g) || std::isnan(c.b) || std::isnan(c.a)) << y;
            EXPECT_EQ(c, glm::vec4(kTop.rgb, kTop.alpha)) << y;
        }
    }
}

TEST(PieceColourRampTest, AnEmptyPieceAddsNoColour) {
    // With one vertex and a first vertex of 1, there is nothing between the start and the end, so
    // nothing is appended.
    const std::vector<float> positions = {0.0f, 1.0f, 2.0f};
    std::vector<float> colours;
    append_piece_colours(colours, positions, 1, kTop, kBottom);
    EXPECT_TRUE(colours.empty());
}

}  // namespace
