/*
 * Checks the spiral sub-scene. read_spiral_tracks gathers its five tracks by name.
 * write_spiral_cubes places kSpiralCubeCount cubes on a helix about z, turns each in place from
 * the beat, the first note and the rotation tracks, and lights every fifteenth cube with the
 * second note. The fixture keeps lists of the right length and passes the tracks, the beat and
 * both notes straight through; a list of another length makes the write throw.
 */
#include "scenes/scene_cubeformers/cube_spiral.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/trigonometric.hpp>

namespace {

using cubeformers::kSpiralCubeCount;
using cubeformers::SpiralTracks;

glm::vec3 Position(const glm::mat4& transform) { return glm::vec3(transform[3]); }

// Turning angle of a rotation matrix, from its trace.
float TurnAngle(const glm::mat4& transform) {
    const glm::mat3 r(transform);
    // The trace of a rotation is 1 + 2 cos θ; the clamp keeps rounding just past ±1 from turning
    // acos into NaN.
    return std::acos(std::clamp((r[0][0] + r[1][1] + r[2][2] - 1.0f) * 0.5f, -1.0f, 1.0f));
}

class CubeSpiralTest : public ::testing::Test {
protected:
    void Write(float beat = 0.0f, float note0 = 0.0f, float note1 = 0.0f) {
        cubeformers::write_spiral_cubes(_tracks, beat, note0, note1, _transforms, _emissions);
    }

    SpiralTracks _tracks;
    std::vector<glm::mat4> _transforms = std::vector<glm::mat4>(kSpiralCubeCount, glm::mat4(1.0f));
    std::vector<glm::vec3> _emissions = std::vector<glm::vec3>(kSpiralCubeCount, glm::vec3(0.0f));
};

TEST_F(CubeSpiralTest, ReadsTheSceneTracksByTheirNames) {
    const std::map<std::string, float> values{
        {"angle", 1.0f}, {"radius", 2.0f}, {"zDist", 3.0f}, {"rotMult", 4.0f}, {"rotOffset", 5.0f}};
    const SpiralTracks t = cubeformers::read_spiral_tracks([&values](const std::string& name) { return values.at(name); });
    EXPECT_EQ(glm::vec4(t.angle, t.radius, t.z_dist, t.rot_mult), glm::vec4(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ(t.rot_offset, 5.0f);
}

// Cube i stands at i times angle degrees about z, at radius plus 0.7 times note0, and at i times
// zDist along z. For example, cube 4 at 45 degrees sits at 180, so x = -(4 + 0.7) = -4.7 and z =
// 0.4.
TEST_F(CubeSpiralTest, CubesWindAboutZAtTheRadiusPushedOutByTheFirstNoteAndStepAlongZ) {
    const struct {
        float angle;
        float radius;
        float z_dist;
        float note0;
        size_t cube;
        glm::vec3 position;
    } cases[] = {
        {90.0f, 5.2f, 0.0f, 0.0f, 0, {5.2f, 0.0f, 0.0f}},     {90.0f, 5.2f, 0.0f, 0.0f, 1, {0.0f, 5.2f, 0.0f}},
        {90.0f, 5.2f, 0.0f, 0.0f, 2, {-5.2f, 0.0f, 0.0f}},    {90.0f, 5.2f, 0.0f, 0.0f, 7, {0.0f, -5.2f, 0.0f}},
        {90.0f, 5.2f, 0.5f, 0.0f, 1, {0.0f, 5.2f, 0.5f}},     {45.0f, 4.0f, 0.1f, 1.0f, 4, {-4.7f, 0.0f, 0.4f}},
        {27.1f, 5.2f, 1.0f, 0.0f, 4095, {5.2f * std::cos(glm::radians(4095.0f * 27.1f)),
                                         5.2f * std::sin(glm::radians(4095.0f * 27.1f)), 4095.0f}},
    };
    for (const auto& c : cases) {
        // Arguments follow the field order angle, radius, zDist, rotMult, rotOffset; one beat
        // serves all the cases, since the expected positions do not depend on it.
        _tracks = SpiralTracks{c.angle, c.radius, c.z_dist, 1.0f, 3.0f};
        Write(12.5f, c.note0);
        const glm::vec3 p = Position(_transforms[c.cube]);
        // Cube 4095 turns through more than a hundred thousand degrees, hence the loose tolerance.
        EXPECT_NEAR(glm::distance(p, c.position), 0.0f, 2e-3f) << "cube " << c.cube << " angle " << c.angle;
    }
}

TEST_F(CubeSpiralTest, CubesTumbleWithTheBeatAndTheRotationTracksInPlace) {
    // With the rotation tracks at rest, the cube tumbles with the beat about this tilted axis; the
    // tracks and note0 add a wobble about y.
    const glm::vec3 tumble_axis = glm::normalize(glm::vec3(0.3f, 0.2f, 0.7f));
    // Cube 0 stands on the x axis; its wobble axis is y.
    const struct {
        float beat;
        float note0;
        float rot_mult;
        float rot_offset;
        // The cases fit a wobble of 10 degrees per unit of rotOffset plus rotMult times note0: 9
        // gives 90, 1 × 0.5 gives 5, and 2 × 0.5 - 1 gives 0. Beat 10 alone turns by 0.890118
        // radians.
        float turn_degrees;
        glm::vec3 fixed_axis;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, tumble_axis},
        {10.0f, 0.0f, 0.0f, 0.0f, glm::degrees(0.890118f), tumble_axis},
        {0.0f, 0.0f, 0.0f, 9.0f, 90.0f, {0.0f, 1.0f, 0.0f}},
        {0.0f, 0.5f, 1.0f, 0.0f, 5.0f, {0.0f, 1.0f, 0.0f}},
        {0.0f, 0.5f, 2.0f, -1.0f, 0.0f, {0.0f, 1.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        _tracks = SpiralTracks{27.1f, 5.2f, 0.0f, c.rot_mult, c.rot_offset};
        Write(c.beat, c.note0);
        const glm::mat4& t = _transforms[0];
        EXPECT_NEAR(glm::degrees(TurnAngle(t)), c.turn_degrees, 1e-2f) << "beat " << c.beat;
        // A rotation leaves its own axis in place, so this checks which axis the cube turned
        // about.
        EXPECT_NEAR(glm::distance(glm::mat3(t) * c.fixed_axis, c.fixed_axis), 0.0f, 1e-5f) << "beat " << c.beat;
        // In every case the cube stays on the x axis at 5.2 plus 0.7 times note0, whatever its
        // turn.
        EXPECT_NEAR(glm::distance(Position(t), glm::vec3(5.2f + 0.7f * c.note0, 0.0f, 0.0f)), 0.0f, 1e-5f);
    }
    // Every cube keeps the cube's shape: the tumbles only turn it.
    for (size_t i = 0; i < kSpiralCubeCount; i += 97) {
        const glm::mat3 r(_transforms[i]);
        // A determinant of magnitude 1 and unit columns rule out any scaling mixed into the
        // rotation.
        ASSERT_NEAR(std::fabs(glm::determinant(r)), 1.0f, 1e-4f) << i;
        ASSERT_NEAR(glm::length(r[0]), 1.0f, 1e-4f) << i;
    }
}

TEST_F(CubeSpiralTest, EveryFifteenthCubeFlashesWithTheSecondNoteMovingOnOneCubePerBeat) {
    const struct {
        float beat;
        size_t first_lit;
    } cases[] = {{0.0f, 0}, {0.99f, 0}, {1.0f, 14}, {14.5f, 1}, {15.0f, 0}, {-1.5f, 1}};
    // The cases fit a lit offset of minus the beat truncated toward zero, modulo 15: beat 14.5
    // gives 14 and so 1, and beat -1.5 gives -1 and so 1.
    for (const auto& c : cases) {
        Write(c.beat, 0.3f, 0.6f);
        size_t lit = 0;
        for (size_t i = 0; i < kSpiralCubeCount; ++i) {
            const bool on = i % 15 == c.first_lit;
            lit += on ? 1 : 0;
            // The emission is note1 alone, 0.6; note0 at 0.3 moves the cubes but does not colour
            // them.
            ASSERT_EQ(_emissions[i], glm::vec3(on ? 0.6f : 0.0f)) << "beat " << c.beat << " cube " << i;
        }
        // With at least 4096 cubes, as cube 4095 above requires, each offset is hit at least 273
        // times, so the pattern spans the whole list.
        EXPECT_GE(lit, 273u);
    }
}

TEST_F(CubeSpiralTest, ListsOfAnotherSizeAreRefused) {
    // An emission list just one short of the transforms is enough to be refused.
    _emissions.pop_back();
    EXPECT_THROW(Write(), std::logic_error);
}

}  // namespace
