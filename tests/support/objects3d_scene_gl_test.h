#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <GL/glew.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/objects3d.h"
#include "quellsystem/quellsystem.h"
#include "scenes/reset_gl_state.h"
#include "scenes/scene.h"
#include "support/gl_fixture.h"
#include "support/linked_assets.h"
#include "support/loose_assets.h"
#include "support/render_target.h"
#include "support/scene_tracks.h"
#include "support/scoped_work_dir.h"
#include "support/sync_keys.h"
#include "util/camera/camera.h"
#include "util/fbo/fbo.h"
#include "util/music/music.h"
#include "util/music/note_data.h"

// The ground of a GL test of a scene built on 3D containers: a small picture, the music's tracks
// held through Set, the silent clock put on a beat, frames drawn the way the manager draws them
// into a target with depth, and world points found on the picture.
class Objects3DSceneGlTest : public GlTest {
public:
    static constexpr int kW = 384;
    static constexpr int kH = 216;

    static const glm::u8vec4& At(const std::vector<glm::u8vec4>& pixels, const glm::ivec2& p) {
        return pixels.at(static_cast<size_t>(p.y * kW + p.x));
    }
    // The mean colour of a small square around a point, clipped to the picture.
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

protected:
    // The containers' shared programs, tables and environments take seconds to make on a software
    // renderer; one container held for the whole suite keeps them for every test. The data folders
    // are linked into the suite's working folder for it.
    static void SetUpSharedContainers(std::initializer_list<const char*> folders) {
        GlTest::SetUpTestSuite();
        _suite_dir = std::make_unique<ScopedWorkDir>();
        LinkAssetFolders(_suite_dir->Path(), folders);
        ScopedLooseAssets loose;
        _shared_holder = std::make_unique<Objects3D>();
    }
    static void TearDownTestSuite() {
        _shared_holder.reset();
        _suite_dir.reset();
    }

    // A test's working folder as the scene finds it: the run settings of production 0, the data
    // folders and a track file without keys for every track the scene registers.
    static void PrepareSceneFolder(const ScopedWorkDir& dir, std::initializer_list<const char*> folders,
                                   std::span<const TrackDefault> tracks) {
        CreateRunSettings(0, 0);
        LinkAssetFolders(dir.Path(), folders);
        WriteKeylessTrackFiles(dir, tracks);
    }

    // The window's defaults back after a test has released its scene and target: what the scene's
    // frames left bound goes.
    static void RestoreWindowState() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glUseProgram(0);
        reset_gl_state();
        RenderTarget::BindBackBuffer(kWidth, kHeight);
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

    // The silent clock at a beat of the music's tempo: exact for beats on its 1 ms grid.
    void AtBeat(double beat) { _music->_dummy_ms = static_cast<int32_t>(std::lround(beat * 60000.0 / _music->_bpm)); }

    // One frame of scene the way the manager draws it, into target cleared to transparent black;
    // the pixels bottom row first.
    static std::vector<glm::u8vec4> Render(Scene& scene, FBO& target) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        target.Bind(true);
        reset_gl_state();
        scene.Reshape(kW, kH);
        scene.Draw();
        reset_gl_state();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.GetFramebuffer());
        std::vector<glm::u8vec4> pixels = ReadPixels(0, 0, kW, kH);
        target.Unbind();
        return pixels;
    }

    // The frame as the loading's rehearsal draws it, hidden nodes included; the number of programs
    // the scene's container has built afterwards.
    static size_t RenderRehearsal(Scene& scene, FBO& target, Objects3D& container) {
        Objects3D::SetDrawHiddenNodes(true);
        Render(scene, target);
        Objects3D::SetDrawHiddenNodes(false);
        return container._render_context.GetShaderCount();
    }

    // The same frame as the window would show it: without alpha.
    static std::vector<glm::u8vec4> RenderOpaque(Scene& scene, FBO& target) {
        std::vector<glm::u8vec4> pixels = Render(scene, target);
        for (glm::u8vec4& p : pixels) p.a = 255;
        return pixels;
    }

    // The pixel a world point lands on through the camera as the last frame placed it.
    static glm::ivec2 PixelOf(const Camera& camera, const glm::vec3& point) {
        const glm::vec4 clip = camera.projection * camera.view * glm::vec4(point, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return glm::ivec2((ndc * 0.5f + 0.5f) * glm::vec2(kW, kH));
    }

    // A note track of the given keys, each held over its beat ranges.
    using Holds = std::vector<std::vector<std::pair<double, double>>>;
    static void AddHeldKeys(NoteTrack& track, const std::vector<uint8_t>& keys, const Holds& holds) {
        for (size_t k = 0; k < holds.size(); ++k) {
            KeyNotes& key = track.FindOrAddKey(keys.at(k));
            for (const auto& [from, to] : holds[k]) {
                key._beats.push_back(from);
                key._beats.push_back(-to);
            }
        }
    }

    std::unique_ptr<Music> _music;
    static inline std::unique_ptr<ScopedWorkDir> _suite_dir;
    static inline std::unique_ptr<Objects3D> _shared_holder;
};

// One scene of class S in its own working folder, built as the manager builds it and drawn into an
// off-screen target; the fixture's SetUp prepares the folder before a test calls Build.
template <typename S>
class BuiltSceneGlTest : public Objects3DSceneGlTest {
protected:
    void TearDown() override {
        _target.reset();
        _scene.reset();
        RestoreWindowState();
    }

    void Build() {
        _music = MakeMusicWithCommonTracks();
        _scene = std::make_unique<S>();
        StartSceneLikeTheManager(*_scene, *_music, kW, kH);
        _target = std::make_unique<FBO>(kW, kH, FBOType::Rgba8NoMipmap, 0);
    }

    // One frame as the window would show it: without alpha.
    std::vector<glm::u8vec4> Render() { return RenderOpaque(*_scene, *_target); }

    ScopedLooseAssets _loose;
    ScopedWorkDir _dir;
    std::unique_ptr<S> _scene;
    std::unique_ptr<FBO> _target;
};
