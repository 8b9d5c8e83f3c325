/*
 * These tests check how apply_common_scene_tracks turns the common sync tracks of a Music into an
 * Objects3D scene's render context, light gizmo, glow and skybox fields. The fixture sets up GL
 * and production 0's run settings, then switches audio to manual output, undoing that before the
 * GL teardown. Apply registers the track under test first and then every common track at its
 * default, so a single value can be varied on top of the default look.
 */
#include "scenes/common_scene_tracks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "objects3d/objects3d.h"
#include "objects3d/objects3d_gl_fixture.h"
#include "quellsystem/quellsystem.h"
#include "scenes/common_sync_tracks.h"
#include "system/audio/manual_output.h"
#include "util/music/music.h"

namespace {

class CommonSceneTracksGlTest : public Objects3DGlTest {
protected:
    void SetUp() override {
        Objects3DGlTest::SetUp();
        CreateRunSettings(0, 0);
        audio::UseManualOutput(true);
    }
    void TearDown() override {
        audio::UseManualOutput(false);
        Objects3DGlTest::TearDown();
    }

    // A container after the tracks at their defaults, one track first registered with value.
    static void Apply(Objects3D& scene, const std::string& track, float value, float scale) {
        Music music;
        // The cases show that the value registered first for a name is the one applied, even
        // though the loop below registers the same name again.
        if (!track.empty()) music.AddSyncTrack(track, value, false);
        for (const CommonSyncTrack& t : common_sync_tracks()) music.AddSyncTrack(t.name, t.default_value, false);
        // The scale is 50 in every case. None of the checked fields here visibly depend on it.
        apply_common_scene_tracks(scene, scale, music);
    }
};

TEST_F(CommonSceneTracksGlTest, DefaultsGiveTheCommonLook) {
    Objects3D scene;
    // An empty name skips the extra registration, so every track keeps its default.
    Apply(scene, "", 0.0f, 50.0f);
    const RenderContext& c = scene._render_context;
    EXPECT_EQ(c._ambient, glm::vec3(1.0f));
    EXPECT_FLOAT_EQ(c._exposure, 2.2f);
    EXPECT_FLOAT_EQ(c._f0, 4.0f);
    EXPECT_EQ(c._ibl_color, glm::vec4(1.0f));
    EXPECT_TRUE(scene._light_gizmos);
    EXPECT_FLOAT_EQ(scene._light_gizmo_size, 1.0f);
    EXPECT_TRUE(scene._glow);
    EXPECT_EQ(scene._glow_samples, 35);
    EXPECT_FLOAT_EQ(scene._glow_scale, 3.0f);
    EXPECT_FLOAT_EQ(scene._glow_intensity, 5.0f);
    EXPECT_FLOAT_EQ(scene._skybox->_rotation, 0.0f);
    EXPECT_FLOAT_EQ(scene._skybox->_position.y, 0.0f);
}

TEST_F(CommonSceneTracksGlTest, SwitchesAndTruncationAtTheirEdges) {
    struct Case {
        const char* track;
        float value;
        std::function<void(const Objects3D&)> check;
    };
    // A NaN draw size must still switch the gizmos off, not leave them on.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Edges: draw size 0 or NaN turns gizmos off, and glow switches off at intensity 0.001 but on
    // at 0.0011. Sample counts truncate, so 12.9 gives 12. The IBL value fills rgb only, with
    // alpha kept at 1.
    const Case cases[] = {
        {"lightDrawSize", 0.0f, [](const Objects3D& s) { EXPECT_FALSE(s._light_gizmos); EXPECT_EQ(s._light_gizmo_size, 0.0f); }},
        {"lightDrawSize", nan, [](const Objects3D& s) { EXPECT_FALSE(s._light_gizmos); }},
        {"sceneGlowIntensity", 0.001f, [](const Objects3D& s) { EXPECT_FALSE(s._glow); }},
        {"sceneGlowIntensity", 0.0011f, [](const Objects3D& s) { EXPECT_TRUE(s._glow); }},
        {"sceneGlowSamples", 12.9f, [](const Objects3D& s) { EXPECT_EQ(s._glow_samples, 12); }},
        {"sceneSkyBoxHeight", -3.5f, [](const Objects3D& s) { EXPECT_FLOAT_EQ(s._skybox->_position.y, -3.5f); }},
        {"lightIBL", 0.25f, [](const Objects3D& s) { EXPECT_EQ(s._render_context._ibl_color, glm::vec4(0.25f, 0.25f, 0.25f, 1.0f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.track) + " = " + std::to_string(c.value));
        // Each case starts from a new scene, so no case sees fields left by another.
        Objects3D scene;
        Apply(scene, c.track, c.value, 50.0f);
        c.check(scene);
    }
}

}  // namespace
