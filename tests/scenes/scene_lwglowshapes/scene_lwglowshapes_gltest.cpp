/*
 * Tests the LwGlowShapes scene in a real GL context at 384 x 216. The fixture writes a key-less
 * track file for each of the scene's tracks, builds the music with the common tracks, and starts
 * the scene the way the manager does. Each test then renders whole frames into pixel vectors
 * through Render(), or calls Draw directly. The checks cover track registration order and
 * defaults, the fixed camera, the vertex buffer sizes, a pixel found by projecting a world point,
 * the common camera tracks, the spin track, and the GL state that Draw leaves behind.
 */
#include "scenes/scene_lwglowshapes/scene_lwglowshapes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "quellsystem/quellsystem.h"
#include "scenes/common_sync_tracks.h"
#include "scenes/reset_gl_state.h"
#include "scenes/scene_lwglowshapes/glow_shape_tracks.h"
#include "support/gl_fixture.h"
#include "support/loose_assets.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "support/scene_frame.h"
#include "support/scene_tracks.h"
#include "support/scoped_work_dir.h"
#include "support/sync_keys.h"
#include "system/os_linux/crt_random.h"
#include "util/camera/hsl_to_rgb.h"
#include "util/music/music.h"
#include "util/shaderprogram/shaderprogram.h"

namespace {

// 384 x 216 is 16:9, a fifth of 1920 x 1080, so the picture matches the scene's default aspect.
constexpr int kW = 384;
constexpr int kH = 216;

using Pixels = std::vector<glm::u8vec4>;

// The scene on the silent clock of the debug production, a key-less track file for each of its
// tracks; the common tracks registered without files, as the manager registers them first.
class LwGlowShapesGlTest : public GlTest {
protected:
    // The track files go into the scoped work directory before the music and the scene exist, and
    // the scene is only started after both are built.
    void SetUp() override {
        GlTest::SetUp();
        CreateRunSettings(0, 0);
        WriteKeylessTrackFiles(_dir, glowshapes::glowshapes_tracks());
        _music = MakeMusicWithCommonTracks();
        _scene = std::make_unique<LwGlowShapes>();
        StartSceneLikeTheManager(*_scene, *_music, kW, kH);
    }

    // The scene is released first. The back buffer is then bound at the fixture's kWidth x
    // kHeight, not the scene's kW x kH.
    void TearDown() override {
        _scene.reset();
        glUseProgram(0);
        RenderTarget::BindBackBuffer(kWidth, kHeight);
    }

    // Holds the named sync value, so the next Render reads it.
    void Set(const std::string& name, float value) { HoldSyncValue(*_music, name, value); }

    // One frame the way the manager draws a scene, on black.
    Pixels Render() { return DrawSceneFrameOnBlack(*_scene, kW, kH); }

    // The pixel a world point lands on through the scene's camera.
    glm::ivec2 PixelOf(const glm::vec3& point) const {
        // Projects through the scene's own camera, divides by w and maps NDC [-1, 1] to [0, kW] x
        // [0, kH], truncating toward zero. For example, NDC (0, 0) lands on pixel (192, 108).
        const glm::vec4 clip = _scene->_camera.projection * _scene->_camera.view * glm::vec4(point, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return glm::ivec2((ndc * 0.5f + 0.5f) * glm::vec2(kW, kH));
    }

    // For review the picture is shown as the window would show it: without alpha.
    static void Save(const std::string& name, Pixels pixels) {
        // The pixels arrive by value, so forcing alpha to 255 here leaves the caller's vector
        // unchanged.
        for (glm::u8vec4& p : pixels) p.a = 255;
        SaveArtifactPng(name, kW, kH, pixels);
    }

    // Row-major with row 0 at the bottom, which is why the top-row check below reads rows kH - 10
    // to kH - 1. at() throws on an index past the buffer, so a point projected off the bottom or
    // top fails the test instead of reading stray memory.
    static const glm::u8vec4& At(const Pixels& pixels, const glm::ivec2& p) {
        return pixels.at(static_cast<size_t>(p.y * kW + p.x));
    }

    ScopedWorkDir _dir;
    ScopedLooseAssets _assets;
    std::unique_ptr<Music> _music;
    std::unique_ptr<LwGlowShapes> _scene;
};

TEST_F(LwGlowShapesGlTest, InitBuildsTheProgramRegistersTheTracksInOrderAndPlacesTheCamera) {
    ASSERT_NE(_scene->_shader, nullptr);
    EXPECT_EQ(_scene->_shader->GetName(), "GlowShapesColor3d");
    const size_t common = common_sync_tracks().size();
    const auto& tracks = glowshapes::glowshapes_tracks();
    // The scene's 20 tracks must directly follow the common ones, with nothing registered between
    // them.
    ASSERT_EQ(_music->_sync_values.size(), common + 20);
    const std::vector<std::pair<std::string, float>> expected = {
        {"lwgsCol1H", 0.2f},    {"lwgsCol1S", 0.2f},    {"lwgsCol1L", 0.5f},      {"lwgsCol1A", 0.5f},
        {"lwgsCol2H", 0.8f},    {"lwgsCol2S", 0.5f},    {"lwgsCol2L", 0.5f},      {"lwgsCol2A", 0.5f},
        {"lwgsRot", 0.0f},      {"lwgsRotMod1", 0.0f},  {"lwgsRotMod2", 0.0f},    {"lwgsRotMod3", 0.0f},
        {"lwgsProtLength", 0.0f}, {"lwgsRadius1", 4.0f}, {"lwgsRadius2", 2.0f},   {"lwgsOffset1", 0.0f},
        {"lwgsOffset2", 3.0f},  {"lwgsOffset3", -3.0f}, {"lwgsSize", 2.0f},       {"lwgsBorder", 0.2f},
    };
    // Ties this table to the scene's own track list, so the two cannot drift apart in length.
    ASSERT_EQ(tracks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const SyncValue& value = _music->_sync_values[common + i];
        EXPECT_EQ(value.name, expected[i].first) << i;
        ASSERT_NE(value.track, nullptr) << value.name;
        EXPECT_EQ(value.default_value, expected[i].second) << value.name;
        // With key-less track files, the value read back must equal the registered default.
        EXPECT_EQ(_music->GetSyncValue(value.name), expected[i].second) << value.name;
    }
    const Camera& camera = _scene->_camera;
    EXPECT_EQ(camera.eye, glm::vec3(15.0f, 7.5f, 0.0f));
    EXPECT_EQ(camera.target, glm::vec3(0.0f));
    EXPECT_EQ(camera.up, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(camera.yfov, 57.3302f);
    EXPECT_FLOAT_EQ(camera.znear, 0.00001f);
    EXPECT_FLOAT_EQ(camera.zfar, 500.0f);
}

TEST_F(LwGlowShapesGlTest, TheDefaultPictureShowsTheRingsAndEveryFrameOfVerticesIsDrawn) {
    const Pixels pixels = Render();
    Save("lwglowshapes_default", pixels);
    // 3072 vertices, with 3 floats of position and 4 floats of colour each.
    EXPECT_EQ(_scene->_positions.size(), 3072u * 3);
    EXPECT_EQ(_scene->_colours.size(), 3072u * 4);
    EXPECT_EQ(_scene->_geometry.GetVertexCount(), 3072u);

    size_t lit = 0;
    // A pixel counts as lit when r + g + b exceeds 30. More than a twentieth of the 82944 pixels,
    // that is more than 4147, must be lit.
    for (const glm::u8vec4& p : pixels) lit += (p.r + p.g + p.b) > 30 ? 1 : 0;
    EXPECT_GT(lit, static_cast<size_t>(kW * kH / 20));
    // Ring 1's frame at 90 degrees faces the camera from z = -2 to -6: its far border is lit at
    // least by its own colour, half way up the ramp, added at half strength.
    const glm::vec3 c1 = hsl_to_rgb({0.2f, 0.2f, 0.5f});
    const glm::vec3 c2 = hsl_to_rgb({0.8f, 0.5f, 0.5f});
    // Each sampled channel may fall up to 2 below this because of rounding to bytes. It may be
    // higher because additive blending can add other geometry on top.
    const glm::vec3 own = 0.5f * (0.5f * c1 + 0.5f * c2);
    const glm::u8vec4 border = At(pixels, PixelOf({0.0f, 0.0f, -5.9f}));
    EXPECT_GE(border.r, static_cast<int>(own.r * 255.0f) - 2);
    EXPECT_GE(border.g, static_cast<int>(own.g * 255.0f) - 2);
    EXPECT_GE(border.b, static_cast<int>(own.b * 255.0f) - 2);
    // Everything stands below the eye: the top rows stay black.
    for (int y = kH - 10; y < kH; ++y) {
        // The exact compare includes alpha 0, so nothing at all was written to these rows.
        for (int x = 0; x < kW; ++x) ASSERT_EQ(At(pixels, {x, y}), glm::u8vec4(0, 0, 0, 0)) << x << ", " << y;
    }
}

TEST_F(LwGlowShapesGlTest, TheCommonCameraTracksLeaveThePictureAloneButTheUpdateStillReseeds) {
    // This value is the position that the frame uses to reseed the random generator.
    _music->_dummy_ms = 4321;
    const Pixels before = Render();
    for (const auto& [name, value] : std::vector<std::pair<std::string, float>>{{"cameraEyeX", -3.0f},
                                                                               {"cameraEyeY", 40.0f},
                                                                               {"cameraEyeZ", 9.0f},
                                                                               {"cameraDstX", 2.0f},
                                                                               {"cameraUpX", 1.0f},
                                                                               {"cameraFoV", 20.0f},
                                                                               {"cameraRoll", 30.0f},
                                                                               {"cameraShake", 2.0f}}) {
        Set(name, value);
    }
    // Moves the generator to an unrelated seed, so the check below can only pass if the frame
    // reseeded it itself.
    os::srand(7);
    const Pixels after = Render();
    // The pixels must match byte for byte, so none of the tracks set above reached the picture.
    EXPECT_TRUE(after == before);
    EXPECT_EQ(_scene->_camera.eye, glm::vec3(15.0f, 7.5f, 0.0f));
    EXPECT_EQ(_scene->_camera.shake, glm::vec3(0.0f));
    // The frame drew the shake from the generator reseeded with the position.
    const int next = os::rand();
    // Replays what the frame is expected to have done: seed with the position and draw one shake
    // of size 2. The frame must have left the generator at the same point.
    os::srand(4321);
    (void)os::ballRand(2.0f);
    EXPECT_EQ(next, os::rand());
}

// Turning the spin back to 0 must give the first picture again, so no rotation carries over from
// one frame to the next.
TEST_F(LwGlowShapesGlTest, TheSpinTrackTurnsTheFrames) {
    const Pixels rest = Render();
    Set("lwgsRot", 2.0f);
    const Pixels turned = Render();
    Save("lwglowshapes_rot2", turned);
    EXPECT_FALSE(turned == rest);
    Set("lwgsRot", 0.0f);
    EXPECT_TRUE(Render() == rest);
}

TEST_F(LwGlowShapesGlTest, DrawLeavesAdditiveBlendingOnAndDepthCullingAndColourMaterialOff) {
    RenderTarget target(kW, kH);
    reset_gl_state();
    // The depth mask is turned off before Draw, and the check below expects Draw to leave it off.
    glDepthMask(GL_FALSE);
    _scene->Reshape(kW, kH);
    _scene->Draw();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint source = 0;
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLboolean depth_mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depth_mask);
    EXPECT_EQ(depth_mask, GL_FALSE);
    // Restores the depth mask and the reset state, so later tests start from the defaults.
    glDepthMask(GL_TRUE);
    reset_gl_state();
}

}  // namespace
