/*
 * Checks the Ko22LaunchPad scene with a pad model and a sunrise sky written into _dir. Init hangs
 * the pad under a root-level wrap node and turns shadows off. It sizes and centres the skybox from
 * the pad's bounding box and uses the scene's own sky cube both as skybox and as specular
 * environment. Rendering shows the pad before a warm sky, and draw applies the common light and
 * exposure tracks.
 */
#include "scenes/scene_ko22models/ko22_launch_pad.h"

#include <gtest/gtest.h>

#include <vector>

#include "ko22_test_models.h"
#include "ko22models_gl_fixture.h"
#include "objects3d/objects3d.h"
#include "support/png_artifact.h"
#include "util/texture/texture_cube.h"

namespace {

class Ko22LaunchPadGlTest : public Ko22ModelsGlTest<Ko22LaunchPad> {
protected:
    void SetUp() override {
        Ko22ModelsGlTest::SetUp();
        // Both the pad and the sky folder must exist before Build loads them.
        ko22_test_models::WriteLaunchPad(_dir);
        ko22_test_models::WriteSunriseSky(_dir);
    }
};

TEST_F(Ko22LaunchPadGlTest, InitHangsThePadUnderItsWrapNodeInsideItsOwnSky) {
    Build();
    const SceneNode& wrap = *Content().GetNode("Launchpad_7");
    EXPECT_EQ(wrap.parent, 0);
    EXPECT_EQ(Content().GetNodeByIndex(wrap.children.at(0))->name, "Launchpad_7-Pad");
    EXPECT_EQ(Content()._content.cameras.size(), 1u);
    EXPECT_EQ(Content()._content.lights.size(), 1u);
    EXPECT_FALSE(Content()._shadows);

    const auto [size, centre] = Box();
    // Diagonal of a 100 × 60 × 100 box, about 153.6, so the skybox is about 1536.
    EXPECT_NEAR(size, glm::length(glm::vec3(100.0f, 60.0f, 100.0f)), 1e-3f);
    EXPECT_TRUE(Content()._skybox_on);
    EXPECT_FLOAT_EQ(Content()._skybox->_size, 10.0f * size);
    EXPECT_EQ(Content()._skybox->_position, centre);
    // The sunrise both shows and lights the metal.
    const RenderContext& context = Content()._render_context;
    ASSERT_NE(context._specular_env, nullptr);
    // One cube serves both as the visible sky and as the reflections on the metal, and it differs
    // from the shared default environment.
    EXPECT_EQ(context._specular_env, context._skybox_cube);
    EXPECT_EQ(context._specular_env->basePath, Ko22LaunchPad::kSkyFolder);
    EXPECT_NE(context._specular_env, Objects3D::GetSpecularEnvironment());
}

TEST_F(Ko22LaunchPadGlTest, ThePadStandsBeforeTheSunriseSky) {
    Build();
    Look({0.0f, 20.0f, 120.0f}, {0.0f, 10.0f, 0.0f});
    const std::vector<glm::u8vec4> frame = Render();
    SaveArtifactPng("ko22launchpad_test_model", kW, kH, frame);
    // Above the tower only sky: warm, red over blue.
    const glm::ivec3 sky = Mean(frame, {kW / 2, kH - 8}, 3);
    EXPECT_GT(sky.r, sky.b + 60) << sky.r << " " << sky.g << " " << sky.b;
    const glm::ivec3 tower = Mean(frame, PixelOf({35.0f, 40.0f, -35.0f}), 1);
    const glm::ivec3 pad = Mean(frame, PixelOf({-20.0f, 0.0f, 30.0f}), 1);
    EXPECT_NE(tower, sky);
    EXPECT_NE(pad, sky);
    EXPECT_GT(tower.r, tower.g + 20);
}

// The light and the container's look follow the common tracks, the light's planes the model.
TEST_F(Ko22LaunchPadGlTest, DrawFollowsTheCommonLightAndSceneTracks) {
    Build();
    Look({0.0f, 40.0f, 100.0f}, {0.0f, 0.0f, 0.0f});
    // Only the point light lights the pad.
    Set("lightAmbient", 0.0f);
    Set("lightIBL", 0.0f);
    const std::vector<glm::u8vec4> dim = Render();
    const float size = Box().first;
    // A reference, so after the next Render the checks below read the same light object updated in
    // place.
    const Light& light = OnlyLight();
    EXPECT_FLOAT_EQ(light.znear, size * 0.001f);
    EXPECT_FLOAT_EQ(light.zfar, size * 2.0f);
    EXPECT_EQ(light.position, glm::vec3(5.0f, 15.0f, 15.0f));

    SetVec3("light", {0.0f, 30.0f, 20.0f});
    Set("lightIntensity", 3000.0f);
    Set("lightExposure", 3.0f);
    const std::vector<glm::u8vec4> bright = Render();
    EXPECT_EQ(light.position, glm::vec3(0.0f, 30.0f, 20.0f));
    EXPECT_FLOAT_EQ(light.intensity, 3000.0f);
    EXPECT_FLOAT_EQ(Content()._render_context._exposure, 3.0f);
    // lightIBL 0 gives black IBL with alpha 1.
    EXPECT_EQ(Content()._render_context._ibl_color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    const glm::ivec2 p = PixelOf({0.0f, 0.0f, 20.0f});
    // The raised intensity and exposure brighten the pad near the light by more than 30 luma.
    EXPECT_GT(Luma(Mean(bright, p, 2)), Luma(Mean(dim, p, 2)) + 30);
}

}  // namespace
