#pragma once

#include <cmath>
#include <filesystem>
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
#include "support/loose_assets.h"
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
class GlowBlobsGlTest : public GlTest {
public:
    static constexpr int kW = 384;
    static constexpr int kH = 216;

protected:
    static constexpr double kBpm = 75.0;
    // The kick, the clap and the open hat of the first note track.
    static constexpr uint8_t kKeys[3] = {36, 39, 46};

    // The 3D containers' shared programs, tables and environments take seconds to make on a
    // software renderer; one container held for the whole suite keeps them for every test.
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
        WriteKeylessTrackFiles(_dir, glowblobs_tracks());
    }

    void TearDown() override {
        _target.reset();
        _scene.reset();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glUseProgram(0);
        glViewport(0, 0, kWidth, kHeight);
    }

    // Note track 0 with one record per key given; each key is held over the beat ranges listed.
    using Holds = std::vector<std::vector<std::pair<double, double>>>;
    void Build(const Holds& holds = {{}, {}, {}}) {
        _music = MakeMusicWithCommonTracks();
        _music->_bpm = kBpm;
        auto notes = std::make_unique<NoteData>();
        NoteTrack& track = notes->_tracks.emplace_back();
        for (size_t k = 0; k < holds.size(); ++k) {
            KeyNotes& key = track.FindOrAddKey(kKeys[k]);
            for (const auto& [from, to] : holds[k]) {
                key._beats.push_back(from);
                key._beats.push_back(-to);
            }
        }
        _music->_note_data = std::move(notes);
        _scene = std::make_unique<GlowBlobs>();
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

    // The silent clock at a beat: exact for beats on a 1/1000 s grid at 75 BPM.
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
        return pixels;
    }

    // The pixel a world point lands on, with the camera as the last frame placed it.
    glm::ivec2 PixelOf(const glm::vec3& point) const {
        const Camera& camera = *_scene->_objects3d._content.cameras.at(0);
        const glm::vec4 clip = camera.projection * camera.view * glm::vec4(point, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return glm::ivec2((ndc * 0.5f + 0.5f) * glm::vec2(kW, kH));
    }
    static const glm::u8vec4& At(const std::vector<glm::u8vec4>& pixels, const glm::ivec2& p) {
        return pixels.at(static_cast<size_t>(p.y * kW + p.x));
    }

    ScopedLooseAssets _loose;
    ScopedWorkDir _dir;
    std::unique_ptr<Music> _music;
    std::unique_ptr<GlowBlobs> _scene;
    std::unique_ptr<FBO> _target;
    static inline std::unique_ptr<ScopedWorkDir> _suite_dir;
    static inline std::unique_ptr<Objects3D> _shared_holder;

private:
    // The shaders, models, sky and flames of the repository and the generated content.
    static void LinkData(const ScopedWorkDir& dir) {
        for (const char* folder : {"data/objects3d", "data/effects/skybox", "data/effects/firesl", "data/util",
                                   "data/models"}) {
            Link(dir, ZORVANE_SOURCE_DIR, folder);
            Link(dir, ZORVANE_GENERATED_ROOT, folder);
        }
    }
    static void Link(const ScopedWorkDir& dir, const std::filesystem::path& root, const std::string& folder) {
        const std::filesystem::path from = root / folder;
        if (!std::filesystem::exists(from)) return;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
            if (!entry.is_regular_file()) continue;
            const std::filesystem::path target = dir.Path() / folder / entry.path().lexically_relative(from);
            if (std::filesystem::exists(target)) continue;
            std::filesystem::create_directories(target.parent_path());
            std::filesystem::create_symlink(entry.path(), target);
        }
    }
};
