/*
 * Tests the 8 × 8 × 8 cube block of the glowblobs scene: the index-to-grid mapping, spacing and
 * half gaps, the burst that throws cubes out to a casing distance while spinning them, and the
 * glow pattern that steps with the beat. Each test sets fields of a fresh CubeFormationTracks and
 * runs UpdateCubeFormationInstances through the fixture. It then reads positions from the
 * translation column of each transform and light from the emission list. Failure checks cover
 * wrong list sizes, which throw, and too few note values, which end the process with a message.
 */
#include "scenes/scene_glowblobs/cube_formation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "support/message_box_recorder.h"

namespace {

using glowblobs::CubeFormationTracks;
using glowblobs::kCubeFormationCount;

// Returns the translation of a column-major glm matrix, which is its fourth column.
glm::vec3 Position(const glm::mat4& transform) { return glm::vec3(transform[3]); }

class CubeFormationTest : public ::testing::Test {
protected:
    // Writes into _transforms and _emissions in place; the beat defaults to 0, so the glow pattern
    // is unshifted.
    void Update(double beat = 0.0) {
        glowblobs::UpdateCubeFormationInstances(_tracks, beat, _notes, _transforms, _emissions);
    }

    // Collects the indices of cubes with any nonzero emission in ascending order, so tests can
    // compare the first few lit cubes.
    std::vector<size_t> Glowing() const {
        std::vector<size_t> lit;
        for (size_t n = 0; n < kCubeFormationCount; ++n) {
            if (_emissions[n] != glm::vec3(0.0f)) lit.push_back(n);
        }
        return lit;
    }

    CubeFormationTracks _tracks;
    // Default note values; a later check shows that a zero second value darkens every cube.
    std::vector<float> _notes{0.0f, 0.5f};
    // Both lists must hold exactly kCubeFormationCount entries; with one fewer, Update throws.
    std::vector<glm::mat4> _transforms = std::vector<glm::mat4>(kCubeFormationCount, glm::mat4(1.0f));
    std::vector<glm::vec3> _emissions = std::vector<glm::vec3>(kCubeFormationCount, glm::vec3(0.0f));
};

// Index n splits as n = 64x + 8y + z, so 511 = 64·7 + 8·7 + 7 gives (7, 7, 7). The root transform
// is a uniform half scale with no translation.
TEST_F(CubeFormationTest, GridIndicesRunWithZFastest) {
    EXPECT_EQ(glowblobs::CubeGridIndices(0), glm::ivec3(0, 0, 0));
    EXPECT_EQ(glowblobs::CubeGridIndices(1), glm::ivec3(0, 0, 1));
    EXPECT_EQ(glowblobs::CubeGridIndices(8), glm::ivec3(0, 1, 0));
    EXPECT_EQ(glowblobs::CubeGridIndices(64), glm::ivec3(1, 0, 0));
    EXPECT_EQ(glowblobs::CubeGridIndices(511), glm::ivec3(7, 7, 7));
    EXPECT_EQ(Position(glowblobs::CubeFormationRootTransform() * glm::mat4(1.0f)), glm::vec3(0.0f));
    EXPECT_EQ(glowblobs::CubeFormationRootTransform()[0][0], 0.5f);
}

// With dist 1, cube n sits at its grid cell minus 3.5, which centres the block on the origin:
// index 0 is at (-3.5, -3.5, -3.5) and index 511 is at (3.5, 3.5, 3.5).
TEST_F(CubeFormationTest, UnitSpacingWithoutGapsIsAPlainBlockWithoutTurns) {
    _tracks.dist = 1.0f;
    Update();
    for (size_t n = 0; n < kCubeFormationCount; ++n) {
        const glm::vec3 expected = glm::vec3(glowblobs::CubeGridIndices(n)) - glm::vec3(3.5f);
        ASSERT_EQ(Position(_transforms[n]), expected) << n;
        ASSERT_EQ(glm::mat3(_transforms[n]), glm::mat3(1.0f)) << n;
    }
}

// Each half moves away from the centre by twice its gap track. With x_dist 0.5, x = 3 moves from
// -0.5 to -1.5 and x = 4 from 0.5 to 1.5. With z_dist 0.25, z = 3 moves from -0.5 to -1.0. y has
// no gap set and stays at 0.5.
TEST_F(CubeFormationTest, GapsMoveEachHalfOutward) {
    _tracks.dist = 1.0f;
    _tracks.x_dist = 0.5f;
    _tracks.z_dist = 0.25f;
    Update();
    EXPECT_FLOAT_EQ(Position(_transforms[3 * 64]).x, -1.5f);
    EXPECT_FLOAT_EQ(Position(_transforms[4 * 64]).x, 1.5f);
    EXPECT_FLOAT_EQ(Position(_transforms[0]).x, -4.5f);
    EXPECT_FLOAT_EQ(Position(_transforms[3]).z, -1.0f);
    EXPECT_FLOAT_EQ(Position(_transforms[4]).z, 1.0f);
    EXPECT_FLOAT_EQ(Position(_transforms[4 * 8]).y, 0.5f);
}

// With explode_main 1 and explode_casing 2, every cube lies 20 units out along the unit vector
// from the centre to its grid cell. Its rotation leaves that vector unchanged, so the spin axis is
// the outward direction.
TEST_F(CubeFormationTest, AFullBurstPutsEveryCubeOutAtTheCasingDistanceSpinningAboutItsDirection) {
    _tracks.dist = 1.0f;
    _tracks.explode_main = 1.0f;
    _tracks.explode_casing = 2.0f;
    Update();
    for (size_t n = 0; n < kCubeFormationCount; ++n) {
        const glm::vec3 grid = glm::vec3(glowblobs::CubeGridIndices(n)) - glm::vec3(3.5f);
        const glm::vec3 direction = glm::normalize(grid);
        ASSERT_NEAR(glm::length(Position(_transforms[n])), 20.0f, 1e-4f) << n;
        ASSERT_NEAR(glm::dot(glm::normalize(Position(_transforms[n])), direction), 1.0f, 1e-5f) << n;
        const glm::vec3 turned = glm::mat3(_transforms[n]) * direction;
        ASSERT_NEAR(glm::distance(turned, direction), 0.0f, 1e-5f) << n;
    }
    // Cube n turns by (45.1 sin n + 1) degrees times ten.
    const size_t n = 1;
    const glm::mat3 rotation(_transforms[n]);
    // For a rotation matrix the trace is 1 + 2 cos θ, and acos returns θ in [0, π]; fmin stops
    // rounding from pushing the ratio past 1.
    const float angle = std::acos(std::fmin(1.0f, (rotation[0][0] + rotation[1][1] + rotation[2][2] - 1.0f) / 2.0f));
    // 0.78714347 is 45.1 degrees in radians and 0.017453292 is one degree. For n = 1 this gives
    // (0.6624 + 0.0175) × 10 ≈ 6.798, which wraps to about 0.515 rad.
    const float expected = std::fmod((0.78714347f * std::sin(1.0f) + 0.017453292f) * 10.0f, 2.0f * 3.14159265f);
    // An angle above π reads back from the trace as 2π minus itself, so the expected value is
    // mirrored the same way.
    EXPECT_NEAR(angle, expected > 3.14159265f ? 2.0f * 3.14159265f - expected : expected, 1e-4f);
}

// explode_main blends linearly between the block position and the casing point. For cube 511 at
// (3.5, 3.5, 3.5), a half burst lands at half the grid position plus half of 20 units along the
// diagonal.
TEST_F(CubeFormationTest, HalfABurstMovesHalfWayOut) {
    _tracks.dist = 1.0f;
    _tracks.explode_main = 0.5f;
    _tracks.explode_casing = 2.0f;
    Update();
    const glm::vec3 grid(3.5f);
    const glm::vec3 expected = grid * 0.5f + glm::normalize(grid) * 20.0f * 0.5f;
    const glm::vec3 actual = Position(_transforms[511]);
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-4f);
}

// A cube glows when n plus three times the whole beat count is a multiple of 15. At beat 0.9 that
// gives 0, 15, …, 510, which is 35 cubes. At beat 1, cube 12 comes first because 12 + 3 = 15. The
// lit emission of 1 matches the second note value, 0.5, times glow_cubes 2.
TEST_F(CubeFormationTest, EveryFifteenthCubeGlowsAndThePatternStepsThreeCubesPerBeat) {
    _tracks.dist = 1.0f;
    _tracks.glow_cubes = 2.0f;
    Update(0.9);
    std::vector<size_t> lit = Glowing();
    ASSERT_EQ(lit.size(), 35u);
    EXPECT_THAT(std::vector<size_t>(lit.begin(), lit.begin() + 3), ::testing::ElementsAre(0u, 15u, 30u));
    EXPECT_EQ(_emissions[15], glm::vec3(1.0f));

    Update(1.0);
    lit = Glowing();
    EXPECT_THAT(std::vector<size_t>(lit.begin(), lit.begin() + 3), ::testing::ElementsAre(12u, 27u, 42u));

    // Below zero the remainder keeps its sign, so only exact multiples glow.
    Update(-1.0);
    lit = Glowing();
    // At beat -1, cube 0 gives -3, which C++ % leaves negative; so 3 and 18 are the first lit,
    // because they shift to 0 and 15.
    EXPECT_THAT(std::vector<size_t>(lit.begin(), lit.begin() + 2), ::testing::ElementsAre(3u, 18u));

    // A zero second note value, or zero glow_cubes, leaves every cube dark, whatever the length of
    // the note list.
    _notes = {1.0f, 0.0f, 1.0f};
    Update(0.0);
    EXPECT_TRUE(Glowing().empty());
    _notes = {0.0f, 1.0f};
    _tracks.glow_cubes = 0.0f;
    Update(0.0);
    EXPECT_TRUE(Glowing().empty());
}

// With default tracks every cube sits unturned at the origin, and a burst must still leave
// identity matrices rather than values from normalizing a zero direction.
TEST_F(CubeFormationTest, ACollapsedBlockStaysFinite) {
    Update();
    for (const glm::mat4& transform : _transforms) ASSERT_EQ(transform, glm::mat4(1.0f));
    _tracks.explode_main = 1.0f;
    _tracks.explode_casing = 1.0f;
    Update();
    for (const glm::mat4& transform : _transforms) ASSERT_EQ(transform, glm::mat4(1.0f));
}

// One missing transform is enough for UpdateCubeFormationInstances to throw std::logic_error.
TEST_F(CubeFormationTest, ListsOfAnotherSizeAreRefused) {
    _transforms.pop_back();
    EXPECT_THROW(Update(), std::logic_error);
}

// A single note value is fatal: the death test expects exit code 1 and an error text naming the
// source file and the missing audio information. Output is routed to stderr first because
// EXPECT_EXIT matches only stderr.
TEST_F(CubeFormationTest, FewerThanTwoNoteValuesEndTheRun) {
    _notes = {1.0f};
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            ReportMessageBoxesOnStderr();
            Update();
        },
        ::testing::ExitedWithCode(1),
        ::testing::AllOf(::testing::HasSubstr("Error in file src/scenes/scene_glowblobs/cube_formation.cpp:"),
                         ::testing::HasSubstr(":\nMissing audio information for playing CubeFormers scene\n")));
}

}  // namespace
