#include "scenes/scene_cubeformers/scene_cubeformers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/material.h"
#include "objects3d/scene_node.h"
#include "quellsystem/quellsystem.h"
#include "scenes/common_sync_tracks.h"
#include "scenes/reset_gl_state.h"
#include "support/message_box_recorder.h"
#include "support/objects3d_scene_gl_test.h"
#include "support/png_artifact.h"
#include "support/scene_tracks.h"
#include "util/light/light.h"

namespace {

int Luma(const glm::u8vec4& p) { return (p.r + p.g + p.b) / 3; }
int Luma(const glm::ivec3& p) { return (p.r + p.g + p.b) / 3; }

// The scene in a working folder with the shaders, models and sky, on the silent clock, a key-less
// track file for each of its tracks; the common tracks registered without files, as the manager
// registers them first. Note track 1 holds two keys: the first pumps the ball, the second flashes
// the cubes.
class CubeFormersGlTest : public Objects3DSceneGlTest {
protected:
    static constexpr std::initializer_list<const char*> kFolders = {"data/objects3d", "data/effects/skybox",
                                                                     "data/util", "data/models"};

    static void SetUpTestSuite() { SetUpSharedContainers(kFolders); }

    void SetUp() override {
        GlTest::SetUp();
        PrepareSceneFolder(_dir, kFolders, CubeFormers::Tracks());
        // The sizes of the greeting lists are the program's; each test starts from none.
        CubeFormers::_greeting_lists = {};
    }

    void TearDown() override {
        _target.reset();
        _scene.reset();
        RestoreWindowState();
    }

    // Note track 1 with two keys, each held over the beat ranges given; track 0 is empty.
    void Build(const Holds& holds = {{}, {}}) {
        _music = MakeMusicWithCommonTracks();
        _music->_bpm = 120.0;
        auto notes = std::make_unique<NoteData>();
        notes->_tracks.emplace_back();
        AddHeldKeys(notes->_tracks.emplace_back(), {36, 38}, holds);
        _music->_note_data = std::move(notes);
        _scene = std::make_unique<CubeFormers>();
        StartSceneLikeTheManager(*_scene, *_music, kW, kH);
        _target = std::make_unique<FBO>(kW, kH, FBOType::Rgba8NoMipmap, 0);
    }

    // One frame as the window would show it: without alpha.
    std::vector<glm::u8vec4> Render() { return RenderOpaque(*_scene, *_target); }

    glm::ivec2 PixelOf(const glm::vec3& point) const {
        return Objects3DSceneGlTest::PixelOf(*_scene->_sub_scenes.at(0)->_content.cameras.at(0), point);
    }

    ScopedLooseAssets _loose;
    ScopedWorkDir _dir;
    std::unique_ptr<CubeFormers> _scene;
    std::unique_ptr<FBO> _target;
};

TEST_F(CubeFormersGlTest, InitRegistersTheTracksAndSetsUpThreeContainersSharingCameraLightAndBall) {
    Build();
    const size_t common = common_sync_tracks().size();
    std::vector<std::string> registered;
    for (size_t i = common; i < _music->_sync_values.size(); ++i) registered.push_back(_music->_sync_values[i].name);
    EXPECT_THAT(registered, ::testing::ElementsAre("shadows", "shadNear", "shadFar", "Dist", "xDist", "yDist", "zDist",
                                                   "glowCubes", "cubeType", "subScene", "ballSize", "exposure",
                                                   "metallic", "roughness", "angle", "radius", "skyR", "skyG", "skyB",
                                                   "skyA", "greetNum", "greetSpacing", "explodeCasing", "explodeMain",
                                                   "explodeCX", "explodeCY", "protrusion", "rotOffset", "rotMult"));
    const std::map<std::string, float> defaults{
        {"shadows", 1.0f},   {"shadNear", 0.1f},      {"shadFar", 50.0f},  {"Dist", 2.0f},    {"xDist", 0.0f},
        {"glowCubes", 0.0f}, {"subScene", 0.0f},      {"ballSize", 3.0f},  {"exposure", 1.0f}, {"metallic", 0.8f},
        {"roughness", 0.2f}, {"angle", 27.1f},        {"radius", 5.2f},    {"skyA", 1.0f},    {"greetNum", 0.0f},
        {"greetSpacing", 50.0f}, {"protrusion", 1.0f}, {"rotOffset", 0.0f}, {"rotMult", 1.0f},
        // Registered by the manager first, so its defaults stand.
        {"lightX", 5.0f},    {"lightY", 15.0f},       {"lightZ", 15.0f},   {"lightIntensity", 1.0f},
    };
    for (const auto& [name, value] : defaults) EXPECT_EQ(_music->GetSyncValue(name), value) << name;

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
    {2.0f, "scene_cubeformers_greetings", {0.0f, 20.0f, -250.0f}, {0.0f, 0.0f, 0.0f}, {-60.0f, 20.0f, -10.0f}, 4000.0f, 10.0f, 80},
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
        EXPECT_GT(Luma(Mean(shown, PixelOf(view.light), 1)), 200);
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

// The loading's rehearsal meets the grid lit with shadows; it builds the programs of every
// sub-scene with and without them, so that switching later in the show builds nothing.
TEST_F(CubeFormersGlTest, ARehearsalBuildsTheProgramsOfEverySubSceneLitEitherWay) {
    Build();
    const auto programs = [this] {
        size_t count = _scene->_ball->_render_context.GetShaderCount();
        for (const auto& sub_scene : _scene->_sub_scenes) count += sub_scene->_render_context.GetShaderCount();
        return count;
    };
    Set("subScene", 0.0f);
    Set("shadows", 1.0f);
    Set("glowCubes", 1.0f);
    AtBeat(4.0);
    RenderRehearsal(*_scene, *_target, *_scene->_sub_scenes[0]);
    const size_t rehearsed = programs();

    for (const SubSceneView& view : kViews) {
        Set("subScene", view.sub_scene);
        Set("Dist", view.sub_scene == 0.0f ? 2.6f : 2.0f);
        Set("zDist", view.sub_scene == 1.0f ? 0.12f : 2.0f);
        Look(view.eye, view.target);
        for (float shadows : {1.0f, 0.0f}) {
            Set("shadows", shadows);
            Render();
            EXPECT_EQ(programs(), rehearsed) << view.picture << (shadows > 0.5f ? " with shadows" : " without");
        }
    }
}

// The rehearsal at the grid draws the spiral too, which recolours the light and moves its planes;
// the show keeps the light Init made, and the camera as it stood, until its own first spiral frame.
TEST_F(CubeFormersGlTest, ARehearsalLeavesTheLightAndTheCameraAsItFoundThem) {
    Build();
    Set("subScene", 0.0f);
    Set("shadNear", 0.5f);
    Set("shadFar", 70.0f);
    Look(glm::vec3(18.0f, 10.0f, -16.0f), glm::vec3(0.0f, 0.0f, 24.0f));
    AtBeat(4.0);
    const Camera& camera = *_scene->_sub_scenes[0]->_content.cameras.at(0);
    const glm::mat4 view = camera.view;
    const glm::vec3 eye = camera.eye;
    RenderRehearsal(*_scene, *_target, *_scene->_sub_scenes[0]);
    EXPECT_EQ(_scene->_light->color, glm::vec3(1.0f, 1.0f, 0.8f));
    EXPECT_EQ(_scene->_light->znear, 0.05f);
    EXPECT_EQ(_scene->_light->zfar, 100.0f);
    EXPECT_EQ(camera.view, view);
    EXPECT_EQ(camera.eye, eye);

    // The show's own spiral frame lights it the spiral's way.
    Set("subScene", 1.0f);
    Render();
    EXPECT_EQ(_scene->_light->color, glm::vec3(1.0f, 0.8f, 0.4f));
    EXPECT_EQ(_scene->_light->znear, 0.5f);
    EXPECT_EQ(_scene->_light->zfar, 70.0f);
    EXPECT_EQ(camera.eye, glm::vec3(18.0f, 10.0f, -16.0f));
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
        return Luma(Mean(flashing, PixelOf(p), 1)) - Luma(Mean(dark, PixelOf(p), 1));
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
