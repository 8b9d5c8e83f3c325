/*
 * Checks the Ko22dazozur scene on a saucer model written into _dir. kCraftNode carries one
 * transform per copy, and every frame rewrites them from ufo_rocking_transforms of the current
 * beat, dropping whatever was there. Init adds no tracks of its own, and it sizes the shadow light
 * and the skybox from the model's bounding-box diagonal. The light follows only the common
 * position tracks; the tests show this by rendering, changing the other light tracks and comparing
 * frames.
 */
#include "scenes/scene_ko22models/ko22_dazozur.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/ext/matrix_transform.hpp>

#include "ko22_test_models.h"
#include "ko22models_gl_fixture.h"
#include "scenes/common_sync_tracks.h"
#include "scenes/scene_ko22models/ufo_rocking.h"
#include "support/png_artifact.h"

namespace {

class Ko22dazozurGlTest : public Ko22ModelsGlTest<Ko22dazozur> {
protected:
    void SetUp() override {
        Ko22ModelsGlTest::SetUp();
        // The saucer must exist before Build loads it.
        ko22_test_models::WriteSaucer(_dir);
    }

    SceneNode& Craft() { return *Content().GetNodeByIndex(Ko22dazozur::kCraftNode); }
};

TEST_F(Ko22dazozurGlTest, InitKeepsTheCommonLightDefaultsAndCastsShadowsInALargeSky) {
    Build();
    // The scene registers no tracks of its own: the count equals the common tracks alone.
    EXPECT_EQ(_music->_sync_values.size(), common_sync_tracks().size());
    EXPECT_EQ(_music->GetSyncVec3("light", "X", "Y", "Z"), glm::vec3(5.0f, 15.0f, 15.0f));
    EXPECT_EQ(Craft().name, "scene-Craft");
    EXPECT_EQ(Content().GetNodeByIndex(1)->parent, 0);

    // Diagonal of the 2 × 0.4 × 2 saucer, about 2.857, so the skybox below is about 114.3.
    const float size = glm::length(glm::vec3(2.0f, 0.4f, 2.0f));
    EXPECT_FLOAT_EQ(Box().first, size);
    const Light& light = OnlyLight();
    EXPECT_FLOAT_EQ(light.znear, size * 0.001f);
    EXPECT_FLOAT_EQ(light.zfar, size * 2.0f);
    EXPECT_TRUE(light.shadows);
    EXPECT_TRUE(Content()._shadows);
    EXPECT_TRUE(Content()._skybox_on);
    EXPECT_FLOAT_EQ(Content()._skybox->_size, 10.0f * 4.0f * size);
    EXPECT_EQ(Content()._skybox->_position, glm::vec3(0.0f));
}

TEST_F(Ko22dazozurGlTest, AtBeatZeroTheThreeCopiesStandAtTheirPlaces) {
    Build();
    Look({0.0f, 7.0f, 7.0f}, {0.5f, 0.0f, 0.0f});
    // Left-overs from a former frame go.
    Craft().transforms.assign(5, glm::mat4(3.0f));
    AtBeat(0.0);
    const std::vector<glm::u8vec4> shown = Render();
    EXPECT_EQ(Craft().transforms, (std::vector<glm::mat4>{glm::mat4(1.0f),
                                                          glm::translate(glm::mat4(1.0f), {0.0f, 0.3f, 2.0f}),
                                                          glm::translate(glm::mat4(1.0f), {1.0f, 0.2f, -1.8f})}));
    // The same view without the craft gives the background for every comparison below.
    const std::vector<glm::u8vec4> empty = RenderWithout({Ko22dazozur::kCraftNode});
    SaveArtifactPng("ko22dazozur_test_model", kW, kH, shown);
    // Each copy's top middle shows a saucer; between and beside them the sky stays.
    for (const glm::vec3& top : {glm::vec3(0.0f, 0.2f, 0.0f), glm::vec3(0.0f, 0.5f, 2.6f), glm::vec3(1.0f, 0.4f, -2.4f)}) {
        const glm::ivec2 p = PixelOf(top);
        EXPECT_GT(Distance(Mean(shown, p, 1), Mean(empty, p, 1)), 30.0f) << top.x << " " << top.z;
    }
    for (const glm::vec3& gap : {glm::vec3(-2.0f, 0.0f, -2.0f), glm::vec3(2.5f, 0.0f, 2.0f)}) {
        const glm::ivec2 p = PixelOf(gap);
        EXPECT_EQ(Mean(shown, p, 1), Mean(empty, p, 1)) << gap.x << " " << gap.z;
    }
}

TEST_F(Ko22dazozurGlTest, TheCopiesRockWithTheBeat) {
    Build();
    // Beats 3 and 10.5 are checked, and at both the first copy has left the identity, so the
    // rocking is in effect.
    for (const double beat : {3.0, 10.5}) {
        AtBeat(beat);
        Render();
        // Uses the music's own beat, so the expectation matches exactly what the scene read.
        const auto expected = ko22models::ufo_rocking_transforms(_music->GetBeat());
        EXPECT_EQ(Craft().transforms, std::vector<glm::mat4>(expected.begin(), expected.end())) << beat;
        EXPECT_NE(Craft().transforms[0], glm::mat4(1.0f)) << beat;
    }
}

TEST_F(Ko22dazozurGlTest, TheLightFollowsLightXButKeepsItsColourAndTheContainerItsLook) {
    Build();
    Look({0.0f, 6.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
    SetVec3("light", {3.0f, 2.0f, 0.0f});
    const std::vector<glm::u8vec4> lit_east = Render();
    const glm::ivec2 east = PixelOf({0.8f, 0.2f, 0.0f});
    const glm::ivec2 west = PixelOf({-0.8f, 0.2f, 0.0f});
    EXPECT_EQ(OnlyLight().position, glm::vec3(3.0f, 2.0f, 0.0f));
    // Only lightX changes, moving the light from x = 3 to x = -3.
    Set("lightX", -3.0f);
    const std::vector<glm::u8vec4> lit_west = Render();
    EXPECT_EQ(OnlyLight().position, glm::vec3(-3.0f, 2.0f, 0.0f));
    // The side facing the light is brighter by more than 15 luma, and it swaps when the light
    // moves.
    EXPECT_GT(Luma(Mean(lit_east, east, 1)), Luma(Mean(lit_east, west, 1)) + 15);
    EXPECT_GT(Luma(Mean(lit_west, west, 1)), Luma(Mean(lit_west, east, 1)) + 15);

    const Light before = OnlyLight();
    const float exposure = Content()._render_context._exposure;
    // Colour, intensity, range, exposure and ambient tracks all change, yet the next frame is
    // byte-identical, so the scene does not apply them.
    Set("lightH", 0.5f);
    Set("lightS", 0.2f);
    Set("lightL", 0.3f);
    Set("lightIntensity", 9.0f);
    Set("lightRange", 3.0f);
    Set("lightExposure", 7.0f);
    Set("lightAmbient", 0.1f);
    EXPECT_EQ(Render(), lit_west);
    EXPECT_EQ(OnlyLight().color, before.color);
    EXPECT_EQ(OnlyLight().intensity, before.intensity);
    EXPECT_EQ(OnlyLight().znear, before.znear);
    EXPECT_EQ(Content()._render_context._exposure, exposure);
}

}  // namespace
