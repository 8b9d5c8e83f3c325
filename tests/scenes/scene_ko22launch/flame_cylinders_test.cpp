/*
 * Tests the cylinder shapes that the launch scene uses for engine flames and smoke. The free
 * flame_cylinders function gives the cylinders per model node, and smoke_cylinder gives the shape
 * per tube index. The scene's static FlameCylinders ends the run for a node without engines.
 * CylinderShape is compared whole: start, end, the two radii, the segment count and the angle.
 */
#include "scenes/scene_ko22launch/flame_cylinders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/constants.hpp>

#include "scenes/scene_ko22launch/scene_ko22launch.h"
#include "support/fatal_pattern.h"
#include "support/message_box_recorder.h"

namespace {

using ko22launch::CylinderShape;

// Copies the result into a vector so that ElementsAre and empty can be used on it.
std::vector<CylinderShape> Flames(int node) {
    const auto flames = ko22launch::flame_cylinders(node);
    return {flames.begin(), flames.end()};
}

TEST(FlameCylindersTest, TheMainEngineHasOneSmallFlameAndTheBoostersTwoLongOnes) {
    using ::testing::ElementsAre;
    // Node 4, the main engine, has one cylinder 20 long pointing down z from -19.55, the bottom of
    // the nozzle box in the test model. Its radii are 0.7 and 0.8 and it has 10 segments.
    EXPECT_THAT(Flames(4), ElementsAre(CylinderShape{{0, 0, -19.55f}, {0, 0, -39.55f}, {0.7f, 0.8f}, 10, 0}));
    // Node 8 has one 900-long cylinder per booster. The second is 112 along x, the middle of the
    // second booster box (92 to 132) in the test model.
    EXPECT_THAT(Flames(8), ElementsAre(CylinderShape{{0, 0, 10}, {0, 0, -890}, {21, 40}, 50, 0},
                                       CylinderShape{{112, 0, 10}, {112, 0, -890}, {21, 40}, 50, 0}));
    // Every other node, negative ones included, gives no cylinders at all.
    for (const int node : {-4, 0, 1, 3, 5, 6, 9}) EXPECT_TRUE(Flames(node).empty()) << node;
}

TEST(FlameCylindersTest, TheSecondSmokeTubeIsWiderAndTurnedHalfRound) {
    const struct {
        int j;
        glm::vec2 radii;
        float angle;
    } cases[] = {{0, {1.22f, 1.3f}, 0.0f}, {1, {1.281f, 1.365f}, glm::pi<float>()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.j);
        const CylinderShape smoke = ko22launch::smoke_cylinder(c.j);
        EXPECT_EQ(smoke.start, glm::vec3(0.0f, 0.0f, -1.5f));
        EXPECT_EQ(smoke.end, glm::vec3(0.0f, 0.0f, -18.5f));
        EXPECT_FLOAT_EQ(smoke.radii.x, c.radii.x);
        EXPECT_FLOAT_EQ(smoke.radii.y, c.radii.y);
        EXPECT_EQ(smoke.segments, 20);
        EXPECT_FLOAT_EQ(smoke.angle, c.angle);
    }
}

TEST(FlameCylindersDeathTest, AskingTheSceneForFlamesOfANodeWithoutEnginesEndsTheRun) {
    // A node with engines returns normally, so the exits below come from the node number alone.
    EXPECT_EQ(Ko22launch::FlameCylinders(8).size(), 2u);
    // flame_cylinders gives these nodes an empty list, but the scene's method treats them as fatal
    // and exits with code 1.
    for (const int node : {5, 0}) {
        SCOPED_TRACE(node);
        EXPECT_EXIT(
            {
                RedirectStdoutToStderr();
                ReportMessageBoxesOnStderr();
                Ko22launch::FlameCylinders(node);
            },
            ::testing::ExitedWithCode(1),
            ::testing::ContainsRegex(
                FatalMessageRegex("src/scenes/scene_ko22launch/scene_ko22launch.cpp", "You done fucked up")));
    }
}

}  // namespace
