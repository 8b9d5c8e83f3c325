#include "scenes/scene_qxstrain/fire.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace {

using qxstrain::fire_cell_position;
using qxstrain::fire_palette;
using qxstrain::FireLayout;

void ExpectNear(const glm::vec4& actual, const glm::vec4& expected, const char* what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6f) << what << " channel " << i;
}

TEST(QXSTrainFirePaletteTest, BlendsBlackRedYellowWhiteAndGivesBlackBelowTheRedStop) {
    struct Case {
        float x;
        glm::vec4 colour;
        glm::vec3 emission;
    };
    const Case cases[] = {
        {1.0f, {1, 1, 1, 1}, {1, 1, 1}},
        {0.7f, {1, 1, 0.5f, 1}, {0.85f, 0.85f, 0.5f}},
        {0.4f, {1, 1, 0, 1}, {0.7f, 0.7f, 0}},
        {0.2f, {1, 0.4285714f, 0, 1}, {0.4714286f, 0.3f, 0}},
        {0.05f, {1, 0, 0, 1}, {0.3f, 0, 0}},
        // Just above the red stop it is nearly red; below it the last segment is not blended.
        {0.051f, {1, 0.0028571f, 0, 1}, {0.3011429f, 0.002f, 0}},
        {0.025f, {0, 0, 0, 1}, {0, 0, 0}},
        {12.0f / 255.0f, {0, 0, 0, 1}, {0, 0, 0}},
        {0.0f, {0, 0, 0, 1}, {0, 0, 0}},
        {-1.0f, {0, 0, 0, 1}, {0, 0, 0}},
        // Above 1 the top segment runs on.
        {1.6f, {1, 1, 2, 1}, {1.3f, 1.3f, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const qxstrain::FireColour got = fire_palette(c.x);
        ExpectNear(got.colour, c.colour, "colour");
        ExpectNear(glm::vec4(got.emission, 0), glm::vec4(c.emission, 0), "emission");
    }
}

TEST(QXSTrainFireCellTest, HotCellsStandOnTheGridAndCoolOnesSpreadRiseAndLeanTheMoreTheHigherTheyAre) {
    const FireLayout layout{2.1f, 1.0f, 0.02f, -2.0f, glm::vec3(0.0f)};
    // The hottest cell of the centre column's bottom row, one cube below the grid's origin.
    EXPECT_EQ(fire_cell_position(40, 0, 1.0f, layout), glm::vec3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(fire_cell_position(40, 0, 1.0f, {2.1f, 1.0f, 0.02f, -2.0f, glm::vec3(5.0f, 6.0f, 7.0f)}),
              glm::vec3(5.0f, 5.0f, 7.0f));
    const glm::vec3 hot = fire_cell_position(50, 10, 1.0f, layout);
    EXPECT_NEAR(hot.x, 21.0f, 1e-5f);
    EXPECT_NEAR(hot.y, 20.0f, 1e-5f);
    EXPECT_EQ(hot.z, 0.0f);

    // Half heat: (1 - 0.5)^4 = 1/16 of the spread, lift and lean per row of height.
    const glm::vec3 warm = fire_cell_position(50, 10, 0.5f, layout);
    EXPECT_NEAR(warm.x, (0.0625f * 10.0f * 0.02f + 2.1f) * 10.0f, 1e-5f);
    EXPECT_NEAR(warm.y, 21.0f - 1.0f + 0.625f, 1e-5f);
    EXPECT_NEAR(warm.z, -1.25f, 1e-5f);
    // Mirrored about the centre column, spread outwards on both sides.
    const glm::vec3 mirrored = fire_cell_position(30, 10, 0.5f, layout);
    EXPECT_NEAR(mirrored.x, -warm.x, 1e-5f);
    EXPECT_EQ(mirrored.y, warm.y);
    // On the bottom row nothing spreads.
    EXPECT_NEAR(fire_cell_position(50, 0, 0.0f, layout).x, 21.0f, 1e-5f);
}

TEST(QXSTrainSpriteWindowTest, SwaysInsideTheSpriteAndStartsMidwayAlongItsBottomOnBeatZero) {
    EXPECT_EQ(qxstrain::sprite_window(0.0), (std::array<int32_t, 2>{110, 30}));
    int32_t min_x = 1000;
    int32_t max_x = -1;
    int32_t min_y = 1000;
    int32_t max_y = -1;
    for (int i = 0; i < 40000; ++i) {
        const std::array<int32_t, 2> w = qxstrain::sprite_window(i * 0.01);
        min_x = std::min(min_x, w[0]);
        max_x = std::max(max_x, w[0]);
        min_y = std::min(min_y, w[1]);
        max_y = std::max(max_y, w[1]);
    }
    // The 80 x 50 window runs to the edges of the 300 x 80 sprite and never past them.
    EXPECT_EQ(min_x, 0);
    EXPECT_GE(max_x, 219);
    EXPECT_LE(max_x, 220);
    EXPECT_EQ(min_y, 0);
    EXPECT_EQ(max_y, 30);
}

}  // namespace
