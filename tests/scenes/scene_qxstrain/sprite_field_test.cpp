/*
 * Checks the pure placement functions behind the recycling bins and the sprite field against
 * hand-worked values. Covered are the row of bin transforms, the rim slabs, the pseudo-random
 * heights and speeds, the per-picture instance lists and the sprite plane transform. Each test
 * reads a matrix by applying it to a point, or to a direction that ignores translation.
 */
#include "scenes/scene_qxstrain/sprite_field.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace {

using qxstrain::SpriteField;
using qxstrain::SpriteSpin;

// w = 1 keeps the translation, so this gives where a point lands.
glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }
// w = 0 drops the translation, so this shows only the turn and scale.
glm::vec3 Turn(const glm::mat4& m, const glm::vec3& d) { return glm::vec3(m * glm::vec4(d, 0.0f)); }

TEST(QXSTrainRecyclingTest, BinsStandInARowAlongZFromTheFirstBinsPlace) {
    struct Case {
        const char* name;
        float x, z, count, distance;
        std::vector<glm::vec3> places;
    };
    const Case cases[] = {
        {"three, five apart", 0.0f, 0.0f, 3.0f, 5.0f, {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 10.0f}}},
        {"the default: one bin", 0.0f, 0.0f, 1.0f, 5.0f, {{0.0f, 0.0f, 0.0f}}},
        {"from x 2, z -3, towards the camera", 2.0f, -3.0f, 2.0f, 4.0f, {{2.0f, 0.0f, -3.0f}, {2.0f, 0.0f, 1.0f}}},
        {"a negative distance runs away", 0.0f, 1.0f, 2.0f, -2.5f, {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.5f}}},
        {"a fractional count adds a bin", 0.0f, 0.0f, 1.5f, 5.0f, {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 5.0f}}},
        {"no bins", 0.0f, 0.0f, 0.0f, 5.0f, {}},
        {"a negative count, no bins", 0.0f, 0.0f, -2.0f, 5.0f, {}},
    };
    for (const Case& c : cases) {
        const std::vector<glm::mat4> bins = qxstrain::recycling_instances(c.x, c.z, c.count, c.distance);
        ASSERT_EQ(bins.size(), c.places.size()) << c.name;
        for (size_t i = 0; i < bins.size(); ++i) {
            // Bin i's place is where the origin lands. For example, from (2, −3) at a distance of
            // 4, the second bin is at z 1.
            EXPECT_NEAR(glm::distance(Apply(bins[i], glm::vec3(0.0f)), c.places[i]), 0.0f, 1e-5f) << c.name << ", bin " << i;
            // Moved only: the boxes keep their size and their way up.
            EXPECT_EQ(Turn(bins[i], {1.0f, 2.0f, 3.0f}), glm::vec3(1.0f, 2.0f, 3.0f)) << c.name << ", bin " << i;
        }
    }
}

TEST(QXSTrainRecyclingTest, TheRimsWallsStandAtTheEndsOfTheInnerBoxAndTheLidRestsOnThem) {
    // The rim box centred on the origin, and where its instances put its corners.
    const glm::vec3 half(3.784f * 0.5f, 1.892f * 0.5f, 6.6f * 0.5f);
    const auto rim = qxstrain::recycling_rim_instances();
    glm::vec3 lo[3];
    glm::vec3 hi[3];
    for (size_t i = 0; i < 3; ++i) {
        lo[i] = Apply(rim[i], -half);
        hi[i] = Apply(rim[i], half);
    }
    const float inner_half_x = 4.092f * 0.5f;
    for (size_t wall : {0u, 1u}) {
        EXPECT_NEAR(hi[wall].x - lo[wall].x, 0.1892f, 1e-5f) << "a thin wall " << wall;
        // The wall's centre distance from x 0 plus half its thickness, 0.0946, must stay under the
        // inner box's half width, 2.046.
        EXPECT_LT(std::abs(hi[wall].x + lo[wall].x) * 0.5f + 0.0946f, inner_half_x) << "inside the bin " << wall;
    }
    EXPECT_NEAR(lo[0].x, -hi[1].x, 1e-5f) << "the walls mirror each other";
    // Wall 0 stands on the +x side and wall 1 mirrors it on the −x side.
    EXPECT_GT(lo[0].x, 0.0f);
    // The lid's bottom meets wall 0's top.
    EXPECT_NEAR(lo[2].y, hi[0].y, 1e-5f) << "the lid on the walls' tops";
    EXPECT_NEAR(hi[2].y - lo[2].y, 0.1892f, 1e-5f) << "a thin lid";
    EXPECT_NEAR(hi[2].x - lo[2].x, 3.784f, 1e-5f) << "spanning the walls";
}

TEST(QXSTrainSpriteFieldTest, SpritesKeepTheirPseudoRandomHeightsAndSpeedsFoldedByTheirLimits) {
    struct Case {
        const char* name;
        double range, limit;
        std::vector<SpriteSpin> spins;
    };
    const Case cases[] = {
        {"the defaults",
         20.0,
         1.0,
         {{1.234, -0.4180617}, {4.93482, -0.7232467}, {4.3372386, -0.2512169}, {12.1034228, -0.1646052},
          {15.3389214, -0.7447669}}},
        {"a smaller range and limit fold further",
         10.0,
         0.5,
         {{1.234, -0.4180617}, {4.93482, -0.2232467}, {4.3372386, -0.2512169}, {2.1034228, -0.1646052}}},
        // fmod keeps the sign of the sequence, not of the limits.
        {"negative limits fold as positive ones", -20.0, -1.0, {{1.234, -0.4180617}, {4.93482, -0.7232467}}},
        {"no range: all at the base", 0.0, 1.0, {{0.0, -0.4180617}, {0.0, -0.7232467}}},
        {"no speed: none turns", 20.0, 0.0, {{1.234, 0.0}, {4.93482, 0.0}}},
    };
    for (const Case& c : cases) {
        // Asks for as many spins as the case lists. Sprite i's values depend only on i, range and
        // limit, not on the count.
        const std::vector<SpriteSpin> spins =
            qxstrain::sprite_spins(static_cast<int64_t>(c.spins.size()), c.range, c.limit);
        ASSERT_EQ(spins.size(), c.spins.size()) << c.name;
        for (size_t i = 0; i < spins.size(); ++i) {
            EXPECT_NEAR(spins[i].height, c.spins[i].height, 1e-7) << c.name << ", sprite " << i;
            EXPECT_NEAR(spins[i].speed, c.spins[i].speed, 1e-7) << c.name << ", sprite " << i;
        }
    }
}

TEST(QXSTrainSpriteFieldTest, SpritesTakeThePicturesInTurnInOneColumnTurningWithTheBeat) {
    struct Case {
        const char* name;
        float count;
        std::array<size_t, 4> per_picture;
    };
    const Case cases[] = {
        {"the fifth takes the first picture again", 5.0f, {2, 1, 1, 1}},
        {"2.9 is two", 2.9f, {1, 1, 0, 0}},
        {"the default", 256.0f, {64, 64, 64, 64}},
        {"none", 0.0f, {0, 0, 0, 0}},
        {"below one", 0.9f, {0, 0, 0, 0}},
        {"negative", -3.0f, {0, 0, 0, 0}},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), {0, 0, 0, 0}},
    };
    const glm::vec3 base(1.0f, -2.0f, 3.0f);
    const double beat = 8.5;
    for (const Case& c : cases) {
        const auto lists = qxstrain::sprite_instances({base, c.count, 20.0f, 1.0f}, beat);
        // Counts below 1, and NaN (NaN >= 1 is false), become 0 spins. 2.9 casts to 2.
        const std::vector<SpriteSpin> spins = qxstrain::sprite_spins(static_cast<int64_t>(c.count >= 1 ? c.count : 0), 20.0, 1.0);
        for (size_t picture = 0; picture < 4; ++picture) {
            ASSERT_EQ(lists[picture].size(), c.per_picture[picture]) << c.name << ", picture " << picture;
            for (size_t k = 0; k < lists[picture].size(); ++k) {
                // Sprites take the four pictures in turn, so picture p's k-th instance is sprite
                // 4k + p. With five sprites, sprite 4 is picture 0's second instance.
                const SpriteSpin& spin = spins[k * 4 + picture];
                const glm::mat4& m = lists[picture][k];
                const glm::vec3 place = Apply(m, glm::vec3(0.0f));
                // The column keeps the base's x and z exactly. Only y varies, by the sprite's
                // height.
                EXPECT_EQ(place.x, base.x) << c.name;
                EXPECT_EQ(place.z, base.z) << c.name;
                EXPECT_NEAR(place.y, spin.height + base.y, 1e-5) << c.name << ", sprite " << k * 4 + picture;
                // Turned about x by the sprite's speed times the beat: x stays, z leans.
                const float a = static_cast<float>(spin.speed * beat);
                EXPECT_NEAR(glm::distance(Turn(m, {0.0f, 0.0f, 1.0f}), glm::vec3(0.0f, -std::sin(a), std::cos(a))), 0.0f,
                            1e-5f)
                    << c.name << ", sprite " << k * 4 + picture;
                // The spin is about x, so the x axis stays fixed.
                EXPECT_NEAR(glm::distance(Turn(m, {1.0f, 0.0f, 0.0f}), glm::vec3(1.0f, 0.0f, 0.0f)), 0.0f, 1e-6f);
            }
        }
    }
}

TEST(QXSTrainSpriteFieldTest, AtBeatZeroNoSpriteIsTurnedAndLaterTheyDiffer) {
    const auto still = qxstrain::sprite_instances({glm::vec3(0.0f), 4.0f, 20.0f, 1.0f}, 0.0);
    for (const auto& list : still) {
        ASSERT_EQ(list.size(), 1u);
        // At beat 0 every angle is zero, so z maps exactly onto itself.
        EXPECT_EQ(Turn(list[0], {0.0f, 0.0f, 1.0f}), glm::vec3(0.0f, 0.0f, 1.0f));
    }
    // Four beats on, the giraffe has turned four times its speed.
    const auto later = qxstrain::sprite_instances({glm::vec3(0.0f), 4.0f, 20.0f, 1.0f}, 4.0);
    // acos gives the unsigned angle, 0.4180617 × 4 ≈ 1.672. That is below π, so it is recovered
    // whole.
    EXPECT_NEAR(std::acos(glm::dot(Turn(later[0][0], {0.0f, 0.0f, 1.0f}), glm::vec3(0.0f, 0.0f, 1.0f))),
                0.4180617 * 4.0, 1e-4);
}

TEST(QXSTrainSpriteFieldTest, ThePlaneStandsUpFacingAlongXSoTheSpinKeepsItInItsPlane) {
    const glm::mat4 m = qxstrain::sprite_plane_transform();
    // The flat plane's normal, and its two picture directions.
    EXPECT_NEAR(glm::distance(Turn(m, {0.0f, 1.0f, 0.0f}), glm::vec3(1.0f, 0.0f, 0.0f)), 0.0f, 1e-6f);
    EXPECT_NEAR(std::abs(Turn(m, {1.0f, 0.0f, 0.0f}).x), 0.0f, 1e-6f);
    EXPECT_NEAR(std::abs(Turn(m, {0.0f, 0.0f, 1.0f}).x), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::length(Turn(m, {1.0f, 0.0f, 0.0f})), 1.0f, 1e-6f) << "a unit square";
}

}  // namespace
