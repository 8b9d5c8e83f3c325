// The scene with the launcher model and asphalt it ships with.
#include "scenes/scene_ko22launch/scene_ko22launch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "ko22launch_gl_fixture.h"
#include "objects3d/scene_node.h"
#include "support/png_artifact.h"

namespace {

int Luma(const glm::ivec3& p) { return (p.r + p.g + p.b) / 3; }

class Ko22launchPicturesGlTest : public Ko22launchGlTest {
protected:
    void SetUp() override {
        Ko22launchGlTest::SetUp();
        LinkAssetFolders(_dir.Path(), {"data/models/modelhub/gslv_mk3", "data/materials/asphalt13"});
    }

    // A frame after the fire has burnt for a while, and the same frame without the nodes named.
    struct Frames {
        std::vector<glm::u8vec4> shown;
        std::vector<glm::u8vec4> without;
    };
    Frames RenderWithAndWithout(const std::vector<uint32_t>& nodes) {
        for (int frame = 0; frame < 40; ++frame) {
            AtBeat(frame * 0.25);
            Render();
        }
        Frames frames{Render(), {}};
        for (uint32_t n : nodes) _scene->_objects3d.GetNodeByIndex(n)->visible = false;
        frames.without = Render();
        for (uint32_t n : nodes) _scene->_objects3d.GetNodeByIndex(n)->visible = true;
        return frames;
    }

    std::vector<uint32_t> FlameNodes() {
        std::vector<uint32_t> nodes;
        for (const auto& node : _scene->_objects3d._content.nodes) {
            if (node->name == "FlameNode") nodes.push_back(static_cast<uint32_t>(node->index));
        }
        return nodes;
    }
};

TEST_F(Ko22launchPicturesGlTest, TheLauncherStandsUprightOnItsTableAboveTheAsphalt) {
    Build();
    Look({0.0f, 12.0f, 70.0f}, {0.0f, 20.0f, 0.0f});
    const Frames frames = RenderWithAndWithout({Ko22launch::kRocketNode});
    SaveArtifactPng("ko22launch_on_the_pad", kW, kH, frames.shown);

    const glm::vec3 foot = WorldOf(Ko22launch::kRocketNode, {0, 0, 0});
    const glm::vec3 nose = WorldOf(Ko22launch::kRocketNode, {0, 0, 40});
    EXPECT_NEAR(nose.y - foot.y, 40.0f, 0.01f);
    // The floor lies at the table's feet, 7 m under the nozzles, so the flames show from ignition on.
    EXPECT_NEAR(_scene->_floor_node->transforms.at(0)[3].y, -7.0f, 0.05f);
    // Node 1's frame is in metres, z up the rocket.
    // The rocket covers what is behind it from its foot to its nose.
    for (const float height : {3.0f, 20.0f, 38.0f}) {
        const glm::ivec2 p = PixelOf(glm::vec3(foot.x, height, foot.z));
        EXPECT_NE(Mean(frames.shown, p, 1), Mean(frames.without, p, 1)) << height;
    }
}

TEST_F(Ko22launchPicturesGlTest, LaunchedTheFlamesBurnUnderTheNozzles) {
    Build();
    Look({0.0f, 2.0f, 15.0f}, {0.0f, 2.0f, 0.0f});
    const struct {
        float launch;
        const char* picture;
    } cases[] = {{1.0f, "ko22launch_launch_1"}, {2.0f, "ko22launch_launch_2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.launch);
        Set("rcktLaunch", c.launch);
        const Frames frames = RenderWithAndWithout(FlameNodes());
        SaveArtifactPng(c.picture, kW, kH, frames.shown);
        // Half a metre below the core's nozzle exit.
        const glm::ivec2 p = PixelOf(WorldOf(4, {0, 0, -20.05f}));
        EXPECT_GT(Luma(Mean(frames.shown, p, 1)), Luma(Mean(frames.without, p, 1)) + 30);
    }
}

TEST_F(Ko22launchPicturesGlTest, LitOnTheTableTheFlamesShowAboveTheFloor) {
    Build();
    // From above the height of the nozzles, where a floor laid at them would hide what burns below.
    Look({0.0f, 1.0f, 30.0f}, {0.0f, -2.0f, 0.0f});
    Set("rcktLaunch", 0.0001f);
    const Frames frames = RenderWithAndWithout(FlameNodes());
    SaveArtifactPng("ko22launch_ignition", kW, kH, frames.shown);
    // Two and a half metres under each nozzle exit while the rocket still stands: the core's (node 4,
    // metres) and the two boosters' (node 8, units of 7.4/112 m).
    const struct {
        int node;
        glm::vec3 point;
    } flames[] = {{4, {0.0f, 0.0f, -22.05f}}, {8, {0.0f, 0.0f, -27.8f}}, {8, {112.0f, 0.0f, -27.8f}}};
    for (const auto& f : flames) {
        const glm::vec3 world = WorldOf(f.node, f.point);
        SCOPED_TRACE(world.x);
        const glm::ivec2 p = PixelOf(world);
        EXPECT_GT(Luma(Mean(frames.shown, p, 1)), Luma(Mean(frames.without, p, 1)) + 30);
    }
}

TEST_F(Ko22launchPicturesGlTest, SeparatedTheStagesDrawApart) {
    Build();
    Look({0.0f, 25.0f, 70.0f}, {0.0f, 25.0f, 0.0f});
    Set("rcktLaunch", 2.0f);
    Render();
    // Where the placed stages' own offsets lead.
    const glm::vec3 stage6 = WorldOf(Ko22launch::kStage6Node, {0, 1, -1});
    const glm::vec3 stage8 = WorldOf(Ko22launch::kStage8Node, {0, -10, -10});
    Set("rcktSeparation", 1.0f);
    const Frames frames = RenderWithAndWithout({});
    SaveArtifactPng("ko22launch_separated", kW, kH, frames.shown);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(WorldOf(Ko22launch::kStage6Node, {0, 0, 0})[axis], stage6[axis], 1e-3f) << axis;
        EXPECT_NEAR(WorldOf(Ko22launch::kStage8Node, {0, 0, 0})[axis], stage8[axis], 1e-3f) << axis;
    }
    Set("rcktSeparation", 5.0f);
    SaveArtifactPng("ko22launch_separated_5", kW, kH, Render());
}

}  // namespace
