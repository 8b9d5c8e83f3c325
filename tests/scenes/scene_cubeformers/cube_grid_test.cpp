/*
 * Checks the cubes of the grid sub-scene. read_grid_tracks turns named track values into a
 * CubeFormationTracks. UpdateCubeFormationInstances then writes every cube's transform and
 * emission from those tracks, the beat and the note values, into lists sized kCubeFormationCount.
 * The fixture reads its tracks from a map, so each test sets only the tracks it changes. The tests
 * cover the lookup by name, the resting layout, a full main burst and the moving flash pattern.
 */
#include "scenes/scene_cubeformers/cube_grid.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/mat3x3.hpp>

namespace {

using glowblobs::kCubeFormationCount;

// The grid drawn from named track values the way the scene reads them; unnamed tracks hold 0.
class CubeGridTest : public ::testing::Test {
protected:
    // Unknown names read as 0, so with only Dist set every burst and glow track is off; the lists
    // are overwritten in place.
    void Update(double beat = 0.0) {
        const glowblobs::CubeFormationTracks tracks = cubeformers::read_grid_tracks([this](const std::string& name) {
            const auto found = _tracks.find(name);
            return found == _tracks.end() ? 0.0f : found->second;
        });
        glowblobs::UpdateCubeFormationInstances(tracks, beat, _notes, _transforms, _emissions);
    }

    // A glm matrix is column-major, so column 3 holds the translation.
    static glm::vec3 Position(const glm::mat4& transform) { return glm::vec3(transform[3]); }

    std::map<std::string, float> _tracks{{"Dist", 2.0f}};
    // Only the second value drives the flash: glowCubes 4 times 0.5 gives the emission 2 expected
    // below.
    std::vector<float> _notes{0.0f, 0.5f};
    std::vector<glm::mat4> _transforms = std::vector<glm::mat4>(kCubeFormationCount, glm::mat4(1.0f));
    std::vector<glm::vec3> _emissions = std::vector<glm::vec3>(kCubeFormationCount, glm::vec3(0.0f));
};

TEST_F(CubeGridTest, ReadsTheSceneTracksByTheirNames) {
    _tracks = {{"Dist", 1.0f},          {"xDist", 2.0f},       {"yDist", 3.0f},       {"zDist", 4.0f},
               {"glowCubes", 5.0f},     {"explodeCasing", 6.0f}, {"explodeMain", 7.0f}};
    const glowblobs::CubeFormationTracks t =
        cubeformers::read_grid_tracks([this](const std::string& name) { return _tracks.at(name); });
    EXPECT_EQ(glm::vec4(t.dist, t.x_dist, t.y_dist, t.z_dist), glm::vec4(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ(glm::vec3(t.glow_cubes, t.explode_casing, t.explode_main), glm::vec3(5.0f, 6.0f, 7.0f));
}

TEST_F(CubeGridTest, WithDistTwoTheCubesSitTwoApartFromMinusSevenToSevenUnturned) {
    Update();
    std::set<float> xs, ys, zs;
    for (size_t i = 0; i < kCubeFormationCount; ++i) {
        const glm::vec3 p = Position(_transforms[i]);
        xs.insert(p.x);
        ys.insert(p.y);
        zs.insert(p.z);
        ASSERT_EQ(glm::mat3(_transforms[i]), glm::mat3(1.0f)) << i;
    }
    // Eight cells a side, centred: cell k lies at (k - 3.5) times Dist, so k = 0 gives -7 and k =
    // 7 gives 7.
    const std::set<float> expected{-7.0f, -5.0f, -3.0f, -1.0f, 1.0f, 3.0f, 5.0f, 7.0f};
    EXPECT_EQ(xs, expected);
    EXPECT_EQ(ys, expected);
    EXPECT_EQ(zs, expected);
    // x outermost, z fastest.
    EXPECT_EQ(Position(_transforms[0]), glm::vec3(-7.0f, -7.0f, -7.0f));
    EXPECT_EQ(Position(_transforms[1]), glm::vec3(-7.0f, -7.0f, -5.0f));
    // Index 64 is one full 8 by 8 y-z layer on, so only x moves to its second cell.
    EXPECT_EQ(Position(_transforms[64]), glm::vec3(-5.0f, -7.0f, -7.0f));
}

TEST_F(CubeGridTest, AFullMainBurstWithoutCasingPullsEveryCubeToTheOrigin) {
    _tracks["explodeMain"] = 1.0f;
    Update();
    for (size_t i = 0; i < kCubeFormationCount; ++i) {
        const glm::vec3 p = Position(_transforms[i]);
        ASSERT_NEAR(glm::length(p), 0.0f, 1e-5f) << i;
        // The cubes still spin about their own directions.
        ASSERT_NE(glm::mat3(_transforms[i]), glm::mat3(1.0f)) << i;
    }
}

TEST_F(CubeGridTest, EveryFifteenthCubeFlashesWithGlowCubesTimesTheSecondNote) {
    _tracks["glowCubes"] = 4.0f;
    const struct {
        double beat;
        size_t first_lit;
    } cases[] = {{0.0, 0}, {0.9, 0}, {1.0, 12}, {4.2, 3}, {5.0, 0}};
    // The cases fit a lit offset of minus the whole beats, modulo 15: beat 1 gives 12, beat 4.2
    // gives -4, that is 3 once wrapped twice... more simply -12 mod 15 = 3, beat 5 gives 0, and
    // beat 0.9 still counts as 0.
    for (const auto& c : cases) {
        Update(c.beat);
        for (size_t i = 0; i < kCubeFormationCount; ++i) {
            const bool lit = i % 15 == c.first_lit;
            ASSERT_EQ(_emissions[i], glm::vec3(lit ? 2.0f : 0.0f)) << "beat " << c.beat << " cube " << i;
        }
    }
}

}  // namespace
