#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <GL/glew.h>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "quellsystem/quellsystem.h"
#include "scenes/reset_gl_state.h"
#include "scenes/scene_glowblobs/scene_glowblobs.h"
#include "scenes/scene_track_defaults.h"
#include "support/gl_fixture.h"
#include "support/linked_assets.h"
#include "support/loose_assets.h"
#include "support/objects3d_scene_gl_test.h"
#include "support/render_target.h"
#include "support/scene_tracks.h"
#include "support/scoped_work_dir.h"
#include "support/sync_keys.h"
#include "util/camera/camera.h"
#include "util/fbo/fbo.h"
#include "util/music/music.h"
#include "util/music/note_data.h"

// Every track the scene registers, in its order, with its default.
inline const std::vector<TrackDefault>& glowblobs_tracks() {
    static const std::vector<TrackDefault> tracks = {
        {"gblbX", 0},          {"gblbY", 0},           {"gblbZ", 0},           {"gblbScale", 1},
        {"gblbUnlit", 0},      {"gblbMetallic", 0},    {"gblbRoughness", 0},   {"gblbBlendMode", 0},
        {"gblbFloorAlpha", 0.5f}, {"gblbProjSpeed", 35}, {"gblbProjCutoff", 32}, {"gblbProjOffset", 4.5f},
        {"gblbProjTwins", 1},  {"gblbProjTwinScale", 1}, {"gblbRedsEnabled", 1}, {"gblbUpsideDown", 1},
        {"gblbRedEngines", 1}, {"gblbBlueEngine", 1},  {"gblbRedLights", 1},   {"gblbBlueLights", 1},
        {"gblbBlueBob", 1},    {"gblbRedBob", 1},      {"gblbSkyBoxStrength", 1},
        {"bluex", 0},          {"bluey", 8},           {"bluez", 0},
        {"blueangleX", 0},     {"blueangleY", 0},      {"blueangleZ", 0},
        {"red0x", 15},         {"red0y", 7},           {"red0z", 0},
        {"red0angleX", 0},     {"red0angleY", 0},      {"red0angleZ", 0},
        {"red1x", 15},         {"red1y", 9.1f},        {"red1z", 14},
        {"red1angleX", 0},     {"red1angleY", 0},      {"red1angleZ", 0},
        {"red2x", 22},         {"red2y", 8.4f},        {"red2z", -12.6f},
        {"red2angleX", 0},     {"red2angleY", 0},      {"red2angleZ", 0},
        {"cubeEnabled", 0},    {"cubeDist", 0},        {"cubexDist", 0},       {"cubeyDist", 0},
        {"cubezDist", 0},      {"cubeGlowCubes", 0},   {"cubeExplodeCasing", 0}, {"cubeExplodeMain", 0},
        {"cubeMetallic", 1},   {"cubeRoughness", 0.1f},
        {"grtzEnabled", 0},    {"grtzDist", 1},        {"grtzzDist", 1},       {"grtzGreetNum", 0},
        {"grtzProtrusion", 1}, {"grtzGreetSpacing", 1}, {"grtzMetallic", 1},   {"grtzRoughness", 1},
        {"grtzExplodeCX", 0.5f}, {"grtzExplodeCY", 0.5f}, {"grtzExplodeCasing", 0}, {"grtzExplodeMain", 0},
        {"grtzGlowCubes", 0},
        {"coreEnabled", 0},    {"coreScale", 1},
    };
    return tracks;
}

// The scene in a working folder with the shaders, models, sky, flames and a key-less track file
// for each of its tracks, on the silent clock at the tempo of "Go Live". The common tracks are
// registered without files; tests key every track through Set.
class GlowBlobsGlTest : public Objects3DSceneGlTest {
protected:
    static constexpr double kBpm = 75.0;
    // The kick, the clap and the open hat of the first note track.
    static constexpr uint8_t kKeys[3] = {36, 39, 46};
    static constexpr std::initializer_list<const char*> kFolders = {
        "data/objects3d", "data/effects/skybox", "data/effects/firesl", "data/util", "data/models"};

    static void SetUpTestSuite() { SetUpSharedContainers(kFolders); }

    void SetUp() override {
        GlTest::SetUp();
        PrepareSceneFolder(_dir, kFolders, glowblobs_tracks());
    }

    void TearDown() override {
        _target.reset();
        _scene.reset();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glUseProgram(0);
        glViewport(0, 0, kWidth, kHeight);
    }

    // Note track 0 with one record per key given; each key is held over the beat ranges listed.
    void Build(const Holds& holds = {{}, {}, {}}) {
        _music = MakeMusicWithCommonTracks();
        _music->_bpm = kBpm;
        auto notes = std::make_unique<NoteData>();
        AddHeldKeys(notes->_tracks.emplace_back(), {kKeys[0], kKeys[1], kKeys[2]}, holds);
        _music->_note_data = std::move(notes);
        _scene = std::make_unique<GlowBlobs>();
        StartSceneLikeTheManager(*_scene, *_music, kW, kH);
        _target = std::make_unique<FBO>(kW, kH, FBOType::Rgba8NoMipmap, 0);
    }

    // One frame the way the manager draws a scene; the pixels bottom row first.
    std::vector<glm::u8vec4> Render() { return Objects3DSceneGlTest::Render(*_scene, *_target); }

    // The pixel a world point lands on, with the camera as the last frame placed it.
    glm::ivec2 PixelOf(const glm::vec3& point) const {
        return Objects3DSceneGlTest::PixelOf(*_scene->_objects3d._content.cameras.at(0), point);
    }

    ScopedLooseAssets _loose;
    ScopedWorkDir _dir;
    std::unique_ptr<GlowBlobs> _scene;
    std::unique_ptr<FBO> _target;
};
