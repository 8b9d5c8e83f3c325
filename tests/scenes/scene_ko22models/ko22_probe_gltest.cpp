/*
 * These GL tests build the probe scene from a blue planet cube and a white probe cube, which SetUp
 * writes into the working folder. They check the node order after loading, the eight probe tracks
 * and their defaults, and the light and skybox sized from the model. They also check that each
 * Render rewrites the probe node's first placement from its tracks, that the probe visibly moves
 * and grows on screen, and that the run exits when the probe node cannot be found by name. Every
 * test calls Build before it touches Content().
 */
#include "scenes/scene_ko22models/ko22_probe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <glm/ext/matrix_transform.hpp>

#include "ko22_test_models.h"
#include "ko22models_gl_fixture.h"
#include "scenes/common_sync_tracks.h"
#include "scenes/scene_ko22models/probe_transform.h"
#include "support/message_box_recorder.h"

namespace {

class Ko22probeGlTest : public Ko22ModelsGlTest<Ko22probe> {
protected:
    // The base SetUp prepares the folder and track files first, and the models are written after
    // it, so the files exist by the time a test calls Build.
    void SetUp() override {
        Ko22ModelsGlTest::SetUp();
        ko22_test_models::WritePlanetAndProbe(_dir);
    }

    // The node lookup is dereferenced without a check, so this is only called after Build and
    // while the node still carries the name the scene looks for.
    SceneNode& Probe() { return *Content().GetNode(Ko22probe::kProbeNode); }
};

TEST_F(Ko22probeGlTest, InitLoadsPlanetThenProbeRegistersTheProbeTracksAndCastsShadows) {
    Build();
    std::vector<std::string> names;
    for (const auto& node : Content()._content.nodes) names.push_back(node->name);
    EXPECT_THAT(names, ::testing::ElementsAre("Master node", "Woofer Planet 5", "Woofer Planet 5-Planet",
                                              "Probe5_textured", "Probe5_textured-Probe"));
    // Parent 0 is the master node, so the probe is placed independently of the planet rather than
    // hanging under it.
    EXPECT_EQ(Probe().parent, 0);

    std::vector<std::string> registered;
    // The common tracks are registered first, so the scene's own tracks start at this index and
    // must appear in exactly this order.
    const size_t common = common_sync_tracks().size();
    for (size_t i = common; i < _music->_sync_values.size(); ++i) registered.push_back(_music->_sync_values[i].name);
    EXPECT_THAT(registered, ::testing::ElementsAre("probeSize", "probeX", "probeY", "probeZ", "probeRotX", "probeRotY",
                                                   "probeRotZ", "probeRotation"));
    const std::map<std::string, float> defaults{{"probeSize", 1.0f}, {"probeX", 5.0f},    {"probeY", 5.0f},
                                                {"probeZ", 5.0f},    {"probeRotX", 0.0f}, {"probeRotY", 1.0f},
                                                {"probeRotZ", 0.0f}, {"probeRotation", 0.0f}};
    for (const auto& [name, value] : defaults) EXPECT_EQ(_music->GetSyncValue(name), value) << name;

    // Measured before the probe first moves: both cubes at the origin, 5 across.
    const float size = glm::length(glm::vec3(5.0f));
    const Light& light = OnlyLight();
    EXPECT_FLOAT_EQ(light.znear, size * 0.001f);
    EXPECT_FLOAT_EQ(light.zfar, size * 2.0f);
    EXPECT_TRUE(light.shadows);
    EXPECT_TRUE(Content()._shadows);
    EXPECT_TRUE(Content()._skybox_on);
    EXPECT_FLOAT_EQ(Content()._skybox->_size, 10.0f * size);
    EXPECT_EQ(Content()._skybox->_position, glm::vec3(0.0f));
}

TEST_F(Ko22probeGlTest, TheTracksPlaceTheProbeNode) {
    Build();
    Render();
    // The default tracks stand it at (5, 5, 5), unturned, at its own size.
    EXPECT_EQ(Probe().transforms, std::vector<glm::mat4>{glm::translate(glm::mat4(1.0f), glm::vec3(5.0f))});

    const struct {
        glm::vec3 position;
        float size;
        glm::vec3 axis;
        float angle;
    } cases[] = {{{-3, 1, 2}, 0.5f, {0, 1, 0}, 0.0f},
                 {{1, 2, 3}, 2.0f, {1, 1, 0}, 0.7f},
                 {{1, 2, 3}, 2.0f, {0, 0, 0}, 0.7f}};
    // The zero axis in the third case must still give whatever probe_transform gives for it, which
    // is no turn at all.
    for (const auto& c : cases) {
        SetVec3("probe", c.position);
        Set("probeSize", c.size);
        SetVec3("probeRot", c.axis);
        Set("probeRotation", c.angle);
        Render();
        EXPECT_EQ(Probe().transforms,
                  std::vector<glm::mat4>{ko22models::probe_transform(c.position, c.size, c.axis, c.angle)});
    }

    // Only the first of several placements is the probe's.
    const glm::mat4 second = glm::translate(glm::mat4(1.0f), glm::vec3(9.0f));
    // mat4(2) stands for any earlier first placement: Render must overwrite it and leave the
    // second placement untouched.
    Probe().transforms = {glm::mat4(2.0f), second};
    Render();
    EXPECT_EQ(Probe().transforms, (std::vector<glm::mat4>{ko22models::probe_transform({1, 2, 3}, 2.0f, {0, 0, 0}, 0.7f),
                                                          second}));
    // An empty list gets one; hidden, the probe is left out of the model's size, which needs a
    // placement of every node it measures.
    Probe().visible = false;
    for (uint32_t child : Probe().children) Content().GetNodeByIndex(child)->visible = false;
    Probe().transforms.clear();
    Render();
    EXPECT_EQ(Probe().transforms,
              std::vector<glm::mat4>{ko22models::probe_transform({1, 2, 3}, 2.0f, {0, 0, 0}, 0.7f)});
}

TEST_F(Ko22probeGlTest, TheProbeMovesAndGrowsOnScreenWithItsTracks) {
    Build();
    // Seen from z = 30, the probe at y = z = 0 sits in front of the planet, and x = ±7 puts it
    // clear of the planet's ±2.5 extent on either side.
    Look({0.0f, 2.0f, 30.0f}, {0.0f, 0.0f, 0.0f});
    Set("probeY", 0.0f);
    Set("probeZ", 0.0f);
    Set("probeX", 7.0f);
    const std::vector<glm::u8vec4> right = Render();
    Set("probeX", -7.0f);
    const std::vector<glm::u8vec4> left = Render();
    // z = 0.5 is the front face of the unit probe cube, and 2.5 is the front face of the planet.
    const glm::ivec2 right_place = PixelOf({7.0f, 0.0f, 0.5f});
    const glm::ivec2 left_place = PixelOf({-7.0f, 0.0f, 0.5f});
    const glm::ivec2 planet = PixelOf({0.0f, 0.0f, 2.5f});
    // A luma change above 40 at each probe place proves the probe moved, while the planet's centre
    // pixel stays within a colour distance of 12.
    EXPECT_GT(std::abs(Luma(Mean(right, right_place, 1)) - Luma(Mean(left, right_place, 1))), 40);
    EXPECT_GT(std::abs(Luma(Mean(right, left_place, 1)) - Luma(Mean(left, left_place, 1))), 40);
    EXPECT_LT(Distance(Mean(right, planet, 1), Mean(left, planet, 1)), 12.0f);

    // Three times its size it covers a point 1.2 beside its centre.
    const glm::ivec2 beside = PixelOf({-5.8f, 0.0f, 1.5f});
    Set("probeSize", 3.0f);
    const std::vector<glm::u8vec4> big = Render();
    EXPECT_GT(std::abs(Luma(Mean(big, beside, 1)) - Luma(Mean(left, beside, 1))), 40);
}

TEST_F(Ko22probeGlTest, WithoutTheProbesNodeTheFirstFrameEndsTheRun) {
    Build();
    // Renaming the node means the scene's lookup by name fails on the first frame.
    Probe().name = "Probe6";
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            ReportMessageBoxesOnStderr();
            Render();
        },
        ::testing::ExitedWithCode(1), ::testing::HasSubstr(":\nCouldn't find node Probe5_textured\n"));
}

}  // namespace
