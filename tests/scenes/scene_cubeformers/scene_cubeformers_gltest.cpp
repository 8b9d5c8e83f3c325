#include "scenes/scene_cubeformers/scene_cubeformers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <GL/glew.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/material.h"
#include "objects3d/scene_node.h"
#include "quellsystem/quellsystem.h"
#include "scenes/common_sync_tracks.h"
#include "scenes/reset_gl_state.h"
#include "scenes/scene_track_defaults.h"
#include "support/gl_fixture.h"
#include "support/linked_assets.h"
#include "support/loose_assets.h"
#include "support/message_box_recorder.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "support/scene_tracks.h"
#include "support/scoped_work_dir.h"
#include "support/sync_keys.h"
#include "util/camera/camera.h"
#include "util/fbo/fbo.h"
#include "util/light/light.h"
#include "util/music/music.h"
#include "util/music/note_data.h"

namespace {

constexpr int kW = 384;
constexpr int kH = 216;

// Every track the scene registers, in its order, with its default.
const std::vector<TrackDefault> kSceneTracks = {
    {"shadows", 1.0f},     {"shadNear", 0.1f},     {"shadFar", 50.0f},     {"Dist", 2.0f},
    {"xDist", 0.0f},       {"yDist", 0.0f},        {"zDist", 0.0f},        {"glowCubes", 0.0f},
    {"cubeType", 0.0f},    {"subScene", 0.0f},     {"ballSize", 3.0f},     {"lightX", 0.0f},
    {"lightY", 0.0f},      {"lightZ", 0.0f},       {"lightIntensity", 1.0f}, {"exposure", 1.0f},
    {"metallic", 0.8f},    {"roughness", 0.2f},    {"angle", 27.1f},       {"radius", 5.2f},
    {"skyR", 1.0f},        {"skyG", 1.0f},         {"skyB", 1.0f},         {"skyA", 1.0f},
    {"greetNum", 0.0f},    {"greetSpacing", 50.0f}, {"explodeCasing", 0.0f}, {"explodeMain", 0.0f},
    {"explodeCX", 0.0f},   {"explodeCY", 0.0f},    {"protrusion", 1.0f},   {"rotOffset", 0.0f},
    {"rotMult", 1.0f},
};

int Luma(const glm::u8vec4& p) { return (p.r + p.g + p.b) / 3; }

// The scene in a working folder with the shaders, models and sky, on the silent clock, a key-less
// track file for each of its tracks; the common tracks registered without files, as the manager
// registers them first. Note track 1 holds two keys: the first pumps the ball, the second flashes
// the cubes.
class CubeFormersGlTest : public GlTest {
protected:
    static constexpr double kBpm = 120.0;

    // The containers' shared programs and tables take seconds to make on a software renderer; one
    // container held for the whole suite keeps them for every test.
    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        _suite_dir = std::make_unique<ScopedWorkDir>();
        LinkData(*_suite_dir);
        ScopedLooseAssets loose;
        _shared_holder = std::make_unique<Objects3D>();
    }
    static void TearDownTestSuite() {
        _shared_holder.reset();
        _suite_dir.reset();
    }

    void SetUp() override {
        GlTest::SetUp();
        CreateRunSettings(0, 0);
        LinkData(_dir);
        WriteKeylessTrackFiles(_dir, kSceneTracks);
        // The sizes of the greeting lists are the program's; each test starts from none.
        CubeFormers::_greeting_lists = {};
    }

    void TearDown() override {
        _target.reset();
        _scene.reset();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glUseProgram(0);
        reset_gl_state();
        RenderTarget::BindBackBuffer(kWidth, kHeight);
    }

    // Note track 1 with two keys, each held over the beat ranges given; track 0 is empty.
    using Holds = std::vector<std::vector<std::pair<double, double>>>;
    void Build(const Holds& holds = {{}, {}}) {
        _music = MakeMusicWithCommonTracks();
        _music->_bpm = kBpm;
        auto notes = std::make_unique<NoteData>();
        notes->_tracks.emplace_back();
        NoteTrack& track = notes->_tracks.emplace_back();
        for (size_t k = 0; k < holds.size(); ++k) {
            KeyNotes& key = track.FindOrAddKey(static_cast<uint8_t>(36 + k));
            for (const auto& [from, to] : holds[k]) {
                key._beats.push_back(from);
                key._beats.push_back(-to);
            }
        }
        _music->_note_data = std::move(notes);
        _scene = std::make_unique<CubeFormers>();
        StartSceneLikeTheManager(*_scene, *_music, kW, kH);
        _target = std::make_unique<FBO>(kW, kH, FBOType::Rgba8NoMipmap, 0);
    }

    void Set(const std::string& name, float value) { HoldSyncValue(*_music, name, value); }
    void SetVec3(const std::string& prefix, const glm::vec3& v) {
        Set(prefix + "X", v.x);
        Set(prefix + "Y", v.y);
        Set(prefix + "Z", v.z);
    }
    void Look(const glm::vec3& eye, const glm::vec3& target) {
        SetVec3("cameraEye", eye);
        SetVec3("cameraDst", target);
    }

    // The silent clock at a beat: exact for beats on a 1/1000 s grid at 120 BPM.
    void AtBeat(double beat) { _music->_dummy_ms = static_cast<int32_t>(std::lround(beat * 60000.0 / kBpm)); }

    // One frame the way the manager draws a scene; the pixels bottom row first.
    std::vector<glm::u8vec4> Render() {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        _target->Bind(true);
        reset_gl_state();
        _scene->Reshape(kW, kH);
        _scene->Draw();
        reset_gl_state();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _target->GetFramebuffer());
        std::vector<glm::u8vec4> pixels = ReadPixels(0, 0, kW, kH);
        _target->Unbind();
        for (glm::u8vec4& p : pixels) p.a = 255;
        return pixels;
    }

    // The pixel a world point lands on, with the camera as the last frame placed it.
    glm::ivec2 PixelOf(const glm::vec3& point) const {
        const Camera& camera = *_scene->_sub_scenes.at(0)->_content.cameras.at(0);
        const glm::vec4 clip = camera.projection * camera.view * glm::vec4(point, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return glm::ivec2((ndc * 0.5f + 0.5f) * glm::vec2(kW, kH));
    }
    static glm::ivec3 Mean(const std::vector<glm::u8vec4>& pixels, const glm::ivec2& centre, int radius) {
        glm::ivec3 sum(0);
        int count = 0;
        for (int y = std::max(0, centre.y - radius); y <= std::min(kH - 1, centre.y + radius); ++y) {
            for (int x = std::max(0, centre.x - radius); x <= std::min(kW - 1, centre.x + radius); ++x) {
                sum += glm::ivec3(pixels[static_cast<size_t>(y * kW + x)]);
                ++count;
            }
        }
        return count > 0 ? sum / count : sum;
    }

    ScopedLooseAssets _loose;
    ScopedWorkDir _dir;
    std::unique_ptr<Music> _music;
    std::unique_ptr<CubeFormers> _scene;
    std::unique_ptr<FBO> _target;
    static inline std::unique_ptr<ScopedWorkDir> _suite_dir;
    static inline std::unique_ptr<Objects3D> _shared_holder;

private:
    static void LinkData(const ScopedWorkDir& dir) {
        LinkAssetFolders(dir.Path(), {"data/objects3d", "data/effects/skybox", "data/util", "data/models"});
    }
};

TEST_F(CubeFormersGlTest, InitRegistersTheTracksAndSetsUpThreeContainersSharingCameraLightAndBall) {
    Build();
    const size_t common = common_sync_tracks().size();
    std::vector<std::string> registered;
    for (size_t i = common; i < _music->_sync_values.size(); ++i) registered.push_back(_music->_sync_values[i].name);
    std::vector<std::string> own;
    for (const TrackDefault& t : kSceneTracks) {
        if (std::string(t.name).rfind("light", 0) != 0) own.push_back(t.name);
    }
    EXPECT_EQ(registered, own);
    for (const TrackDefault& t : kSceneTracks) {
        if (std::string(t.name).rfind("light", 0) == 0) continue;
        EXPECT_EQ(_music->GetSyncValue(t.name), t.value) << t.name;
    }
    // The manager's light tracks keep the manager's defaults.
    EXPECT_EQ(_music->GetSyncValue("lightX"), 5.0f);

    ASSERT_EQ(_scene->_sub_scenes.size(), 3u);
    const size_t counts[] = {512, 4096, 0};
    const auto& camera = _scene->_sub_scenes[0]->_content.cameras.at(0);
    for (size_t k = 0; k < 3; ++k) {
        Objects3D& obj = *_scene->_sub_scenes[k];
        EXPECT_EQ(obj.GetRootNode()->transforms.size(), counts[k]) << k;
        EXPECT_EQ(obj.GetMaterial("Material")->instance_emission_colors.size(), counts[k]) << k;
        ASSERT_EQ(obj._content.cameras.size(), 1u);
        EXPECT_EQ(obj._content.cameras[0], camera);
        EXPECT_THAT(obj._content.lights, ::testing::ElementsAre(_scene->_light));
        EXPECT_EQ(obj._gizmo_container, _scene->_ball);
        EXPECT_TRUE(obj._glow && obj._shadows && obj._lighting && obj._light_gizmos) << k;
        EXPECT_EQ(obj._light_gizmo_size, 3.0f);
    }
    EXPECT_EQ(camera->znear, 0.05f);
    EXPECT_EQ(camera->zfar, 500.0f);
    EXPECT_EQ(_scene->_light->name, "main light");
    EXPECT_EQ(_scene->_light->color, glm::vec3(1.0f, 1.0f, 0.8f));
    EXPECT_EQ(_scene->_light->znear, 0.05f);
    EXPECT_EQ(_scene->_light->zfar, 100.0f);
    EXPECT_TRUE(_scene->_sky_box._initialized);
    EXPECT_EQ(_scene->_text_height, 7);
    int32_t widest = 0;
    for (const std::string& g : _scene->_greetings) widest = std::max(widest, _scene->_font.GetTextWidth(g));
    EXPECT_EQ(_scene->_text_width, widest);
}

// Each sub-scene seen where its cubes stand, the light off to one side, bright enough at that
// distance to cast clear shadows.
struct SubSceneView {
    float sub_scene;
    const char* picture;
    glm::vec3 eye;
    glm::vec3 target;
    glm::vec3 light;
    float intensity;
    float ball_size;
    // Pixels the shadows darken at the least; far off, the greetings' cubes are small.
    int shadowed;
};

const SubSceneView kViews[] = {
    {0.0f, "scene_cubeformers_grid", {-30.0f, 22.0f, -36.0f}, {0.0f, 0.0f, 0.0f}, {-16.0f, 18.0f, -4.0f}, 400.0f, 3.0f, 1000},
    {1.0f, "scene_cubeformers_spiral", {18.0f, 10.0f, -16.0f}, {0.0f, 0.0f, 24.0f}, {8.0f, 8.0f, 4.0f}, 60.0f, 3.0f, 400},
    {2.0f, "scene_cubeformers_greetings", {0.0f, 20.0f, 250.0f}, {0.0f, 0.0f, 0.0f}, {60.0f, 20.0f, 10.0f}, 4000.0f, 10.0f, 80},
};

TEST_F(CubeFormersGlTest, EachSubSceneDrawsLitShadowedCubesBeforeTheSkyWithTheBallAtTheLight) {
    Build();
    for (const SubSceneView& view : kViews) {
        SCOPED_TRACE(view.picture);
        Set("subScene", view.sub_scene);
        Set("Dist", view.sub_scene == 0.0f ? 2.6f : 2.0f);
        Set("zDist", view.sub_scene == 1.0f ? 0.12f : 2.0f);
        Set("glowCubes", 1.0f);
        Set("lightIntensity", view.intensity);
        Set("ballSize", view.ball_size);
        Set("metallic", 0.3f);
        Set("roughness", 0.5f);
        Look(view.eye, view.target);
        SetVec3("light", view.light);
        AtBeat(4.0);
        Set("skyA", 1.0f);
        Set("shadows", 1.0f);
        const std::vector<glm::u8vec4> bright_sky = Render();
        // A dim sky lights the cubes less, so that the light's own shading and shadows stand out.
        Set("skyA", 0.25f);
        const std::vector<glm::u8vec4> shown = Render();
        EXPECT_FALSE(SaveArtifactPng(view.picture, kW, kH, shown).empty());
        Set("shadows", 0.0f);
        const std::vector<glm::u8vec4> unshadowed = Render();
        Set("shadows", 1.0f);
        Set("skyA", 0.0f);
        const std::vector<glm::u8vec4> skyless = Render();

        // The ball shines at the light, whatever the sky.
        EXPECT_GT(Luma(glm::u8vec4(Mean(shown, PixelOf(view.light), 1), 255)), 200);
        int sky = 0;
        int cubes = 0;
        int shadowed = 0;
        for (size_t i = 0; i < shown.size(); ++i) {
            if (Luma(skyless[i]) > 25) {
                ++cubes;
            } else if (Luma(bright_sky[i]) > 25) {
                ++sky;
            }
            if (Luma(unshadowed[i]) - Luma(shown[i]) > 12) ++shadowed;
        }
        // Cubes fill a good part of the picture and the sky shows around them.
        EXPECT_GT(cubes, kW * kH / 10);
        EXPECT_GT(sky, kW * kH / 10);
        EXPECT_GT(shadowed, view.shadowed);
    }
}

TEST_F(CubeFormersGlTest, GridCubesFlashWhereTheSecondNoteSays) {
    // The second key of note track 1 held over beat 2 only.
    Build({{}, {{1.5, 2.5}}});
    Set("Dist", 2.6f);
    Set("glowCubes", 3.0f);
    Look(glm::vec3(-30.0f, 22.0f, -36.0f), glm::vec3(0.0f));
    SetVec3("light", glm::vec3(-16.0f, 18.0f, -4.0f));
    AtBeat(1.0);
    const std::vector<glm::u8vec4> dark = Render();
    AtBeat(2.0);
    const std::vector<glm::u8vec4> flashing = Render();
    EXPECT_FALSE(SaveArtifactPng("scene_cubeformers_grid_flash", kW, kH, flashing).empty());
    // At beat 2 the cubes whose index plus 6 is a multiple of 15 flash: on the face toward the
    // camera (x index 0, index 8y + z) those at (y, z) = (1, 1) and (3, 0); (2, 6) stays dark.
    const auto cube = [](int y, int z) { return glm::vec3(-9.1f, y * 2.6f - 9.1f, z * 2.6f - 9.1f); };
    const auto gain = [&](const glm::vec3& p) {
        return Luma(glm::u8vec4(Mean(flashing, PixelOf(p), 1), 255)) - Luma(glm::u8vec4(Mean(dark, PixelOf(p), 1), 255));
    };
    EXPECT_GT(gain(cube(1, 1)), 40);
    EXPECT_GT(gain(cube(3, 0)), 40);
    EXPECT_LT(gain(cube(2, 6)), 15);
}

TEST_F(CubeFormersGlTest, ANoteTrackWithASingleKeyEndsTheRunAtTheFirstFrame) {
    Build({{}});
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            ReportMessageBoxesOnStderr();
            Render();
        },
        ::testing::ExitedWithCode(1),
        ::testing::HasSubstr(":\nMissing audio information for playing CubeFormers scene\n"));
}

}  // namespace
