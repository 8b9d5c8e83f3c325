// The three model scenes with the models and the sky they ship with.
#include <gtest/gtest.h>

#include <vector>

#include "ko22models_gl_fixture.h"
#include "scenes/scene_ko22models/ko22_dazozur.h"
#include "scenes/scene_ko22models/ko22_launch_pad.h"
#include "scenes/scene_ko22models/ko22_probe.h"
#include "support/png_artifact.h"

namespace {

template <typename S>
class ShippedModelsGlTest : public Ko22ModelsGlTest<S> {
protected:
    void SetUp() override {
        Ko22ModelsGlTest<S>::SetUp();
        LinkAssetFolders(this->_dir.Path(), {"data/models/quelmark/ko22_zell", "data/skybox/quelmark/Launchpad_sunrise",
                                             "data/models/modelhub/dazozur_ufo_craft_-_low_poly_-_pbr"});
    }

    // Where a point of a node's own frame is in the world now, per instance.
    glm::vec3 WorldOf(uint32_t node, const glm::vec3& point, size_t instance = 0) {
        std::vector<glm::mat4> world;
        this->Content().GetNodeWorldMatrices(node, world);
        return glm::vec3(world.at(instance) * glm::vec4(point, 1.0f));
    }
};

using Ko22LaunchPadPicturesGlTest = ShippedModelsGlTest<Ko22LaunchPad>;
using Ko22probePicturesGlTest = ShippedModelsGlTest<Ko22probe>;
using Ko22dazozurPicturesGlTest = ShippedModelsGlTest<Ko22dazozur>;

TEST_F(Ko22LaunchPadPicturesGlTest, TheRocketStandsOnThePadUnderTheSunrise) {
    Build();
    const uint32_t rocket = static_cast<uint32_t>(Content().GetNode("Launchpad_7-Rocket")->index);
    glm::vec3 min;
    glm::vec3 max;
    Content().GetBoundingBox("Launchpad_7-Rocket", min, max);
    const glm::vec3 rocket_middle = (min + max) * 0.5f;
    // The light where the sky's sun rises, low in +x; no marker sphere at it.
    SetVec3("light", {320.0f, 40.0f, -115.0f});
    Set("lightIntensity", 150000.0f);
    Set("lightDrawSize", 0.0f);
    const struct {
        const char* picture;
        glm::vec3 eye;
        glm::vec3 target;
    } views[] = {{"ko22launchpad_ground", {70.0f, 4.0f, 60.0f}, {0.0f, 35.0f, 0.0f}},
                 {"ko22launchpad_drone", {150.0f, 70.0f, 130.0f}, {0.0f, 25.0f, 0.0f}}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.picture);
        Look(v.eye, v.target);
        const std::vector<glm::u8vec4> shown = Render();
        SaveArtifactPng(v.picture, kW, kH, shown);
        const std::vector<glm::u8vec4> without = RenderWithout({rocket});
        // The rocket covers what is behind it half way up; the sky above the picture's middle is lit.
        const glm::ivec2 p = PixelOf(rocket_middle);
        EXPECT_GT(Distance(Mean(shown, p, 1), Mean(without, p, 1)), 20.0f);
        EXPECT_GT(Luma(Mean(shown, {kW / 2, kH - 6}, 4)), 40);
    }
}

TEST_F(Ko22probePicturesGlTest, TheTracksMoveTurnAndScaleTheProbeBesideThePlanet) {
    Build();
    const uint32_t probe = static_cast<uint32_t>(Content().GetNode(Ko22probe::kProbeNode)->index);
    // A low sun to one side, little ambient: a lit and a dark side.
    SetVec3("light", {20.0f, 8.0f, -4.0f});
    Set("lightIntensity", 600.0f);
    Set("lightAmbient", 0.15f);
    Set("lightDrawSize", 0.0f);
    const std::vector<glm::u8vec4> defaults = Render();
    SaveArtifactPng("ko22probe_default", kW, kH, defaults);
    // With the default tracks the probe stands between the default eye and the planet.
    const glm::ivec2 at_default = PixelOf({5.0f, 5.0f, 5.0f});
    EXPECT_GT(ChangedPixels(defaults, RenderWithout({probe}), at_default, 8), 40);

    SetVec3("probe", {4.0f, 1.0f, 6.0f});
    Set("probeSize", 2.0f);
    SetVec3("probeRot", {0.3f, 1.0f, 0.2f});
    Set("probeRotation", 0.8f);
    const std::vector<glm::u8vec4> moved = Render();
    SaveArtifactPng("ko22probe_moved", kW, kH, moved);
    const glm::ivec2 at_moved = PixelOf({4.0f, 1.0f, 6.0f});
    EXPECT_GT(ChangedPixels(moved, RenderWithout({probe}), at_moved, 8), 60);
    EXPECT_GT(ChangedPixels(moved, defaults, at_default, 8), 40);

    Look({10.0f, 4.0f, 13.0f}, {2.0f, 1.0f, 2.0f});
    SaveArtifactPng("ko22probe_close", kW, kH, Render());
}

TEST_F(Ko22dazozurPicturesGlTest, ThreeSaucersHoverSideBySide) {
    Build();
    Look({4.5f, 1.8f, 0.3f}, {0.4f, 0.1f, 0.1f});
    AtBeat(0.0);
    const std::vector<glm::u8vec4> shown = Render();
    SaveArtifactPng("ko22dazozur_fleet", kW, kH, shown);
    const std::vector<glm::u8vec4> without = RenderWithout({Ko22dazozur::kCraftNode});
    for (size_t copy = 0; copy < 3; ++copy) {
        const glm::ivec2 p = PixelOf(WorldOf(Ko22dazozur::kCraftNode, {0.0f, 0.0f, 0.0f}, copy));
        EXPECT_GT(ChangedPixels(shown, without, p, 6), 60) << copy;
    }
    AtBeat(12.0);
    SaveArtifactPng("ko22dazozur_fleet_beat_12", kW, kH, Render());
}

}  // namespace
