/*
 * These tests cover the lwballs ball grid. They check the 27 tracks and their defaults, the
 * mapping from track names to settings fields, and append_ball_grid, which appends one transform
 * and one colour per ball. Balls are visited with x outermost and z innermost. The offset on each
 * axis is position + distance · index^power. The scale on each axis grows with its own index.
 * Colour and alpha blend by the index sum over the count sum. The twist accumulates per loop step.
 * Balls with non-finite transforms are skipped but still advance the twist, and max_steps caps the
 * loop even when every ball is skipped.
 */
#include "scenes/scene_lwballs/ball_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "util/camera/hsl_to_rgb.h"

namespace {

using namespace lwballs;

constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

// Each name is looked up first in the overrides, then in the track defaults; an unknown name fails
// the test and reads as 0.
BallGridSettings Settings(const std::map<std::string, float>& changes = {}) {
    return read_ball_grid_settings([&](const std::string& name) {
        if (const auto found = changes.find(name); found != changes.end()) return found->second;
        for (const TrackDefault& track : ball_grid_tracks()) {
            if (name == track.name) return track.value;
        }
        ADD_FAILURE() << "unknown track " << name;
        return 0.0f;
    });
}

struct Grid {
    std::vector<glm::mat4> transforms;
    std::vector<glm::vec4> colours;
};

// The two lists must always grow together, one colour per transform.
Grid Build(const BallGridSettings& settings, size_t max_steps = kNoLimit) {
    Grid grid;
    append_ball_grid(settings, max_steps, grid.transforms, grid.colours);
    EXPECT_EQ(grid.transforms.size(), grid.colours.size());
    return grid;
}

glm::vec3 Translation(const glm::mat4& m) { return glm::vec3(m[3]); }
// The column lengths give the scale only when the upper 3 × 3 is a rotation times a diagonal
// scale, which holds for the grid's matrices.
glm::vec3 Scale(const glm::mat4& m) {
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

// A set removes duplicates, leaving the distinct offsets along one axis.
std::set<float> Coordinates(const Grid& grid, int axis) {
    std::set<float> values;
    for (const glm::mat4& m : grid.transforms) values.insert(m[3][axis]);
    return values;
}

void ExpectNear(const glm::vec4& actual, const glm::vec4& expected, const std::string& label) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual[c], expected[c], 1e-5f) << label << " channel " << c;
}

TEST(BallGridTracks, TwentySevenTracksWithTheirDefaultsInRegistrationOrder) {
    const std::vector<std::pair<std::string, float>> expected = {
        {"lwblPosX", 0.0f},     {"lwblPosY", 0.0f},     {"lwblPosZ", 0.0f},     {"lwblNumX", 5.0f},
        {"lwblNumY", 5.0f},     {"lwblNumZ", 5.0f},     {"lwblDistX", 2.0f},    {"lwblDistY", 2.0f},
        {"lwblDistZ", 2.0f},    {"lwblDistXMul", 1.0f}, {"lwblDistYMul", 1.0f}, {"lwblDistZMul", 1.0f},
        {"lwblSizeX", 1.0f},    {"lwblSizeY", 1.0f},    {"lwblSizeZ", 1.0f},    {"lwblSizeMul", 1.0f},
        {"lwblCol1H", 0.2f},    {"lwblCol1S", 1.0f},    {"lwblCol1L", 0.5f},    {"lwblCol1A", 0.5f},
        {"lwblCol2H", 0.7f},    {"lwblCol2S", 1.0f},    {"lwblCol2L", 0.5f},    {"lwblCol2A", 0.5f},
        {"lwblRotX", 0.0f},     {"lwblRotY", 0.0f},     {"lwblRotZ", 0.0f},
    };
    const auto& tracks = ball_grid_tracks();
    ASSERT_EQ(tracks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(tracks[i].name, expected[i].first) << i;
        EXPECT_EQ(tracks[i].value, expected[i].second) << expected[i].first;
    }
}

TEST(BallGridTracks, EveryTrackFeedsItsOwnSetting) {
    // Each track given a value of its own must show up in exactly the setting it names.
    std::map<std::string, float> values;
    // Values 10, 11, 12 and so on are all distinct, so a track wired to the wrong field breaks an
    // equality.
    float next = 10.0f;
    for (const TrackDefault& track : ball_grid_tracks()) values[track.name] = next++;
    const BallGridSettings s = Settings(values);
    EXPECT_EQ(s.position, glm::vec3(values["lwblPosX"], values["lwblPosY"], values["lwblPosZ"]));
    EXPECT_EQ(s.count, glm::vec3(values["lwblNumX"], values["lwblNumY"], values["lwblNumZ"]));
    EXPECT_EQ(s.distance, glm::vec3(values["lwblDistX"], values["lwblDistY"], values["lwblDistZ"]));
    EXPECT_EQ(s.distance_power, glm::vec3(values["lwblDistXMul"], values["lwblDistYMul"], values["lwblDistZMul"]));
    EXPECT_EQ(s.size, glm::vec3(values["lwblSizeX"], values["lwblSizeY"], values["lwblSizeZ"]));
    EXPECT_EQ(s.size_mul, values["lwblSizeMul"]);
    EXPECT_EQ(s.colour1_hsl, glm::vec3(values["lwblCol1H"], values["lwblCol1S"], values["lwblCol1L"]));
    EXPECT_EQ(s.colour1_alpha, values["lwblCol1A"]);
    EXPECT_EQ(s.colour2_hsl, glm::vec3(values["lwblCol2H"], values["lwblCol2S"], values["lwblCol2L"]));
    EXPECT_EQ(s.colour2_alpha, values["lwblCol2A"]);
    EXPECT_EQ(s.twist, glm::vec3(values["lwblRotX"], values["lwblRotY"], values["lwblRotZ"]));
}

TEST(BallGrid, TheDefaultsMakeAnEvenGridOfUnitBallsFromTheFirstColourTowardsTheSecond) {
    const Grid grid = Build(Settings());
    ASSERT_EQ(grid.transforms.size(), 125u);
    const std::set<float> steps = {0.0f, 2.0f, 4.0f, 6.0f, 8.0f};
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(Coordinates(grid, axis), steps) << axis;
    // x outermost, z innermost.
    for (size_t i = 0; i < grid.transforms.size(); ++i) {
        // Ball index i splits into x = i / 25, y = i / 5 % 5 and z = i % 5. With the defaults each
        // offset is 2 · index.
        const glm::vec3 expected(2.0f * static_cast<float>(i / 25), 2.0f * static_cast<float>(i / 5 % 5),
                                 2.0f * static_cast<float>(i % 5));
        ASSERT_EQ(Translation(grid.transforms[i]), expected) << i;
        ASSERT_EQ(Scale(grid.transforms[i]), glm::vec3(1.0f)) << i;
    }
    const glm::vec3 c1 = hsl_to_rgb({0.2f, 1.0f, 0.5f});
    const glm::vec3 c2 = hsl_to_rgb({0.7f, 1.0f, 0.5f});
    ASSERT_NE(c1, c2);
    ExpectNear(grid.colours.front(), glm::vec4(c1, 0.5f), "first");
    // The last ball (4, 4, 4) has index sum 12 out of the count sum 15, so it reaches 12/15 of the
    // way from colour 1 to colour 2, not colour 2 itself.
    ExpectNear(grid.colours.back(), glm::vec4(c1 + 12.0f / 15.0f * (c2 - c1), 0.5f), "last");
    // Ball (1, 2, 3) is 6/15 of the way.
    ExpectNear(grid.colours[1 * 25 + 2 * 5 + 3], glm::vec4(c1 + 6.0f / 15.0f * (c2 - c1), 0.5f), "(1, 2, 3)");
}

TEST(BallGrid, TheAlphaBlendsAlongTheDiagonalLikeTheColour) {
    const Grid grid = Build(Settings({{"lwblCol1A", 1.0f}, {"lwblCol2A", 0.0f}, {"lwblNumX", 2.0f},
                                      {"lwblNumY", 1.0f}, {"lwblNumZ", 1.0f}}));
    // Counts (2, 1, 1) give a total of 4. Ball x = 1 is 1/4 of the way, so alpha is 1 + 0.25 · (0
    // − 1) = 0.75.
    ASSERT_EQ(grid.colours.size(), 2u);
    EXPECT_FLOAT_EQ(grid.colours[0].a, 1.0f);
    // Total 4, ball x = 1: a quarter of the way.
    EXPECT_FLOAT_EQ(grid.colours[1].a, 0.75f);
}

TEST(BallGrid, TheExponentAndOffsetShapeTheSpacingOfOneAxis) {
    struct Case {
        const char* label;
        std::map<std::string, float> tracks;
        std::vector<float> xs;
    };
    // Quadratic: 2 · i² gives 0, 2, 8, 18, 32. Exponent 0: 2 · 1 + 3 = 5. Offset: −1.5 + 0.5 · i.
    // A count of 2.5 gives 3 balls and 1.01 gives 2, so the count is the number of whole indices
    // below it.
    const Case cases[] = {
        {"quadratic", {{"lwblDistXMul", 2.0f}}, {0.0f, 2.0f, 8.0f, 18.0f, 32.0f}},
        // Zero to the power zero is one: every ball at the same x.
        {"exponent 0", {{"lwblDistXMul", 0.0f}, {"lwblPosX", 3.0f}}, {5.0f, 5.0f, 5.0f, 5.0f, 5.0f}},
        {"offset", {{"lwblPosX", -1.5f}, {"lwblDistX", 0.5f}}, {-1.5f, -1.0f, -0.5f, 0.0f, 0.5f}},
        {"fraction", {{"lwblNumX", 2.5f}}, {0.0f, 2.0f, 4.0f}},
        {"just above a whole count", {{"lwblNumX", 1.01f}}, {0.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Grid grid = Build(Settings(c.tracks));
        ASSERT_EQ(grid.transforms.size(), c.xs.size() * 25);
        for (size_t i = 0; i < grid.transforms.size(); ++i) ASSERT_FLOAT_EQ(grid.transforms[i][3][0], c.xs[i / 25]) << i;
        // The other axes keep the default spacing.
        EXPECT_EQ(Coordinates(grid, 1), Coordinates(Build(Settings()), 1));
    }
}

TEST(BallGrid, CountsOfZeroOrLessOnAnyAxisLeaveTheListsEmpty) {
    for (const char* axis : {"lwblNumX", "lwblNumY", "lwblNumZ"}) {
        // A NaN count is treated like a count of zero or less.
        for (const float count : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
            SCOPED_TRACE(std::string(axis) + " " + std::to_string(count));
            const Grid grid = Build(Settings({{axis, count}}));
            EXPECT_TRUE(grid.transforms.empty());
            EXPECT_TRUE(grid.colours.empty());
        }
    }
}

TEST(BallGrid, AppendsAfterWhatTheListsAlreadyHold) {
    Grid grid;
    // The pre-existing entry stands for earlier content and must stay first and unchanged.
    grid.transforms.emplace_back(7.0f);
    grid.colours.emplace_back(7.0f);
    const BallGridSettings s = Settings({{"lwblNumX", 1.0f}, {"lwblNumY", 1.0f}, {"lwblNumZ", 2.0f}});
    append_ball_grid(s, kNoLimit, grid.transforms, grid.colours);
    ASSERT_EQ(grid.transforms.size(), 3u);
    EXPECT_EQ(grid.transforms[0], glm::mat4(7.0f));
    EXPECT_EQ(grid.colours[0], glm::vec4(7.0f));
    // With counts (1, 1, 2) the second new ball has z index 1, so its offset is 2 · 1.
    EXPECT_EQ(Translation(grid.transforms[2]), glm::vec3(0.0f, 0.0f, 2.0f));
}

TEST(BallGrid, TheSizeGrowsPerIndexOnEachAxisFromItsOwnStart) {
    // Step (11 - 1) x 0.01 = 0.1 per index.
    const Grid grid = Build(Settings({{"lwblSizeMul", 11.0f}, {"lwblSizeX", 1.0f}, {"lwblSizeY", 2.0f},
                                      {"lwblSizeZ", 0.5f}}));
    ASSERT_EQ(grid.transforms.size(), 125u);
    for (size_t i = 0; i < grid.transforms.size(); ++i) {
        const glm::vec3 index(static_cast<float>(i / 25), static_cast<float>(i / 5 % 5), static_cast<float>(i % 5));
        const glm::vec3 scale = Scale(grid.transforms[i]);
        const glm::vec3 expected = glm::vec3(1.0f, 2.0f, 0.5f) + 0.1f * index;
        for (int a = 0; a < 3; ++a) ASSERT_NEAR(scale[a], expected[a], 1e-5f) << i << " axis " << a;
        // Scaling comes after the move: the offset is not scaled.
        ASSERT_EQ(Translation(grid.transforms[i]), 2.0f * index) << i;
    }
}

TEST(BallGrid, TheTwistAboutZTurnsEveryBallFurtherInLoopOrder) {
    // 0.1 tenths: 0.01 rad per step; 125 steps stay well inside half a turn.
    const Grid grid = Build(Settings({{"lwblRotZ", 0.1f}}));
    ASSERT_EQ(grid.transforms.size(), 125u);
    float previous = 0.0f;
    for (size_t i = 0; i < grid.transforms.size(); ++i) {
        const glm::mat4& m = grid.transforms[i];
        // For a turn about z, the first column is (cos, sin, 0), so atan2 reads the angle. Each
        // ball in loop order must be 0.01 further than the one before.
        const float angle = std::atan2(m[0][1], m[0][0]);
        ASSERT_NEAR(angle - previous, 0.01f, 1e-4f) << i;
        previous = angle;
        // Turned about z: the offset keeps its length and its z; the ball its size.
        const glm::vec3 index(static_cast<float>(i / 25), static_cast<float>(i / 5 % 5), static_cast<float>(i % 5));
        const glm::vec3 offset = 2.0f * index;
        // The offset is turned with the ball, so its length and z survive while x and y change.
        ASSERT_NEAR(glm::length(Translation(m)), glm::length(offset), 1e-4f) << i;
        ASSERT_NEAR(m[3][2], offset.z, 1e-4f) << i;
        for (int a = 0; a < 3; ++a) ASSERT_NEAR(Scale(m)[a], 1.0f, 1e-5f) << i;
    }
}

TEST(BallGrid, TheTwistOfEachLoopTurnsOncePerStepOfThatLoop) {
    // Only one axis twisted at a time: after the whole grid the rotation has turned once per step
    // of that loop, so the last ball's rotation angle tells the number of steps.
    struct Case {
        const char* track;
        int steps;
    };
    // Counts (2, 3, 4): the x twist turns once per x step (2), the y twist once per step of the
    // middle loop (2 · 3), and the z twist once per innermost step (24).
    const Case cases[] = {{"lwblRotX", 2}, {"lwblRotY", 2 * 3}, {"lwblRotZ", 2 * 3 * 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        const Grid grid = Build(Settings({{"lwblNumX", 2.0f}, {"lwblNumY", 3.0f}, {"lwblNumZ", 4.0f}, {c.track, 0.1f}}));
        ASSERT_EQ(grid.transforms.size(), 24u);
        const glm::mat4& last = grid.transforms.back();
        // The trace of a rotation is 1 + 2 cos(angle) in its upper 3 x 3.
        const float angle = std::acos((last[0][0] + last[1][1] + last[2][2] - 1.0f) * 0.5f);
        EXPECT_NEAR(angle, 0.01f * static_cast<float>(c.steps), 1e-4f);
    }
}

TEST(BallGrid, ABallAtInfinityIsLeftOutAndTheOthersKeepTheirPlaceAndColour) {
    // Index 0 to a negative power is infinite; with a zero spacing it is not even a number.
    for (const float distance : {2.0f, 0.0f}) {
        SCOPED_TRACE(distance);
        // With power −1, index 0 maps to 0^−1 = ∞, giving an infinite offset at distance 2 and ∞ ·
        // 0 = NaN at distance 0. The 25 balls with x = 0 drop out, leaving 100.
        const std::map<std::string, float> tracks = {{"lwblDistXMul", -1.0f}, {"lwblDistX", distance}};
        const Grid grid = Build(Settings(tracks));
        ASSERT_EQ(grid.transforms.size(), 100u);
        for (const glm::mat4& m : grid.transforms) {
            for (int col = 0; col < 4; ++col) {
                for (int row = 0; row < 4; ++row) ASSERT_TRUE(std::isfinite(m[col][row]));
            }
        }
        // The first ball left is x = 1: at 1 / 1 x distance, a fifteenth of the way in colour.
        EXPECT_FLOAT_EQ(grid.transforms.front()[3][0], distance);
        const glm::vec3 c1 = hsl_to_rgb({0.2f, 1.0f, 0.5f});
        const glm::vec3 c2 = hsl_to_rgb({0.7f, 1.0f, 0.5f});
        ExpectNear(grid.colours.front(), glm::vec4(c1 + (c2 - c1) / 15.0f, 0.5f), "first left");
        // The first 25 entries are the x = 1 plane, so entry 25 is x = 2 at 2^−1 · distance.
        EXPECT_FLOAT_EQ(grid.transforms[25][3][0], 0.5f * distance);
    }
}

TEST(BallGrid, ABallLeftOutStillTurnsTheTwist) {
    const std::map<std::string, float> twisted = {{"lwblRotZ", 0.1f}, {"lwblNumY", 1.0f}, {"lwblNumZ", 1.0f}};
    std::map<std::string, float> skipping = twisted;
    skipping["lwblDistXMul"] = -1.0f;
    const Grid full = Build(Settings(twisted));
    const Grid skipped = Build(Settings(skipping));
    ASSERT_EQ(full.transforms.size(), 5u);
    ASSERT_EQ(skipped.transforms.size(), 4u);
    for (size_t i = 0; i < skipped.transforms.size(); ++i) {
        // The same rotation as the ball with the same index in the full grid.
        for (int col = 0; col < 3; ++col) {
            for (int row = 0; row < 3; ++row) {
                // The twist still counted the skipped x = 0 ball, so skipped ball i matches full
                // ball i + 1.
                EXPECT_NEAR(skipped.transforms[i][col][row], full.transforms[i + 1][col][row], 1e-6f) << i;
            }
        }
    }
}

TEST(BallGrid, HugeCountsStopAtTheStepLimit) {
    struct Case {
        const char* label;
        std::map<std::string, float> tracks;
        size_t limit;
        size_t balls;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // max_steps counts loop steps, not balls kept. An infinite x count stops at 1000, and an
    // all-skipped grid still ends after the limit with no balls.
    const Case cases[] = {
        {"cut in the middle", {}, 60, 60},
        {"limit above the grid", {}, 200, 125},
        {"endless x", {{"lwblNumX", inf}, {"lwblNumY", 1.0f}, {"lwblNumZ", 1.0f}}, 1000, 1000},
        // Every ball left out: the limit still holds.
        {"all at infinity", {{"lwblNumX", 1.0f}, {"lwblNumY", 1.0f}, {"lwblNumZ", inf}, {"lwblPosZ", inf}}, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Build(Settings(c.tracks), c.limit).transforms.size(), c.balls);
    }
}

}  // namespace
