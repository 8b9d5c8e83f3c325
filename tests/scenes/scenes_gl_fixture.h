#pragma once

#include <GL/glew.h>

#include <filesystem>
#include <fstream>
#include <glm/vec4.hpp>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "effects/postproc/postproc.h"
#include "effects/postproc/postproc_passes.h"
#include "quellsystem/quellsystem.h"
#include "scenes/common_sync_tracks.h"
#include "scenes/production_scene_lists.h"
#include "scenes/reset_gl_state.h"
#include "scenes/scene.h"
#include "scenes/scenes.h"
#include "support/gl_fixture.h"
#include "support/loose_assets.h"
#include "support/render_target.h"
#include "support/scoped_work_dir.h"
#include "util/fbo/fbo.h"
#include "util/music/sync/track_file.h"
#include "util/shaderprogram/shaderprogram.h"

// A scene that clears its target to one colour, or with additive set adds the colour over it; it
// counts its calls and keeps the size of its last reshape.
class ColourScene : public Scene {
public:
    explicit ColourScene(glm::vec4 colour, bool additive = false) : _colour(colour), _additive(additive) {}

    void Init() override { ++_inits; }
    void Draw() override {
        ++_draws;
        if (!_additive) {
            glClearColor(_colour.r, _colour.g, _colour.b, _colour.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            return;
        }
        glUseProgram(0);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glColor4f(_colour.r, _colour.g, _colour.b, _colour.a);
        glBegin(GL_QUADS);
        glVertex2f(-1.0f, -1.0f);
        glVertex2f(1.0f, -1.0f);
        glVertex2f(1.0f, 1.0f);
        glVertex2f(-1.0f, 1.0f);
        glEnd();
    }
    void Reshape(int width, int height) override {
        ++_reshapes;
        Scene::Reshape(width, height);
    }

    int _inits = 0;
    int _draws = 0;
    int _reshapes = 0;

private:
    glm::vec4 _colour;
    bool _additive;
};

// A pass of the tests: its fragment shader applies one GLSL expression of "texel" and "Amount".
class ExpressionPass : public Effects::PostProc {
public:
    ExpressionPass(const std::string& name, float amount) : PostProc(name, "test_" + name, name) {
        AddParameter("Amount", amount);
    }
    void Apply(int, int, double) override {
        ++_applies;
        BindWithProjection();
        _shader->SetFloat("Amount", Value(0));
    }

    int _applies = 0;
};

// GL tests of the scene manager: a working folder with the pass shaders and a track file for every
// track the manager registers (no keys unless a test gives a value, which then holds from row 0),
// the debug production (silent clock) with an empty scene list at 16:9 in the 256 x 256 window, so the picture is
// 256 x 144 with bars of 56 rows above and below.
class ScenesGlTest : public GlTest {
protected:
    static constexpr int kBar = 56;

    void SetUp() override {
        GlTest::SetUp();
        CopySourceTree("data/effects/postproc");
        CreateRunSettings(0, 0);
        RunSettings& settings = GetRunSettings();
        settings.width = kWidth;
        settings.height = kHeight;
        settings.aspect_x = 16;
        settings.aspect_y = 9;
        settings.samples = 4;
        settings.min_loading_ms = 0;
        for (const auto& pass : Effects::make_postproc_passes()) {
            _track_names.push_back("pp" + pass->GetName());
            for (const std::string& name : pass->GetParameterNames()) _track_names.push_back("pp" + name);
        }
        for (const CommonSyncTrack& track : common_sync_tracks()) _track_names.emplace_back(track.name);
    }

    // A frame leaves the manager's last program bound, blending on and the letterbox scissor set;
    // the next test in this process starts from the back buffer and the fixed-function pipeline.
    void TearDown() override {
        glUseProgram(0);
        reset_gl_state();
        glDisable(GL_SCISSOR_TEST);
        RenderTarget::BindBackBuffer(kWidth, kHeight);
    }

    // Writes a test pass's shader pair; the pass reads its source as "texel".
    void WriteExpressionPass(const std::string& name, const std::string& expression) {
        const std::string folder = "data/effects/postproc/test_" + name + "/";
        _dir.Write(folder + name + ".vert", ReadSource("data/effects/postproc/fade/fade.vert"));
        _dir.Write(folder + name + ".frag",
                   "#version 420\nlayout (binding = 0) uniform sampler2D Texture;\nuniform float Amount;\n"
                   "in vec2 TexCoordFrag;\nout vec4 FragColor;\nvoid main()\n{\n"
                   "\tvec4 texel = texture(Texture, TexCoordFrag);\n\tFragColor = " +
                       expression + ";\n}\n");
        _track_names.push_back("pp" + name);
        _track_names.push_back("pp" + name + "Amount");
    }

    // Every known track file; the values given hold from row 0, the others have no keys.
    void WriteTracks(const std::map<std::string, float>& values = {}) {
        for (const std::string& name : _track_names) {
            std::vector<SyncTrackKey> keys;
            if (const auto found = values.find(name); found != values.end()) {
                keys.push_back(SyncTrackKey{0, found->second, SyncKeyStep});
            }
            const std::vector<char> bytes = EncodeTrackFile(keys);
            _dir.Write(TrackFilePath("data/sync_tracker/", name), std::string(bytes.begin(), bytes.end()));
        }
    }

    // The window's pixel, after a frame (the test window's buffers are not swapped). The window
    // keeps no alpha: it reads as 0.
    static glm::u8vec4 WindowPixel(int x, int y) {
        RenderTarget::BindBackBuffer(kWidth, kHeight);
        glm::u8vec4 pixel = ReadPixel(x, y);
        pixel.a = 0;
        return pixel;
    }

    static std::string ReadSource(const std::string& relative) {
        std::ifstream in(std::filesystem::path(ZORVANE_SOURCE_DIR) / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void CopySourceTree(const std::string& relative) {
        const std::filesystem::path root = std::filesystem::path(ZORVANE_SOURCE_DIR) / relative;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            const std::string name = relative + "/" + std::filesystem::relative(entry.path(), root).string();
            _dir.Write(name, ReadSource(name));
        }
    }

    ScopedWorkDir _dir;
    ScopedLooseAssets _assets;
    // The debug production's scenes are left out: each test adds its own.
    ScopedSceneLists _lists{{ProductionSceneList{0, {}}}};
    std::vector<std::string> _track_names;
};
