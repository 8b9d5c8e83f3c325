#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_folder.h"
#include "effects/postproc/postproc_passes.h"
#include "quellsystem/quellsystem.h"
#include "scenes/common_sync_tracks.h"
#include "scenes/production_scene_lists.h"
#include "scenes/scenes.h"
#include "system/os_linux/app_window.h"
#include "system/os_linux/window.h"
#include "util/data/data.h"
#include "util/music/sync/track_file.h"

// The scene manager's frame with nothing to draw (no scenes, every pass off) next to the least a
// frame can be, a clear and a swap, in the show's own 1280 x 720 window without vertical sync (run
// under Xvfb without a display). Every frame ends with glFinish so the driver's work is inside the
// time. The manager reads its pass shaders and track files from a scratch working folder, and
// builds production 0 from an empty scene list in place of the production's own.
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

bool MakeShow() {
    static const bool made = [] {
        const std::filesystem::path folder = bench_temp_path("zorvane-scenes-bench");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "data/effects");
        std::filesystem::copy(std::filesystem::path(ZORVANE_SOURCE_DIR) / "data/effects/postproc",
                              folder / "data/effects/postproc", std::filesystem::copy_options::recursive);
        std::filesystem::current_path(folder);

        static const ScopedSceneLists no_scenes({ProductionSceneList{0, {}}});
        CreateRunSettings(0, 0);
        RunSettings& settings = GetRunSettings();
        settings.fullscreen = 0;
        settings.vsync = 0;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.aspect_x = 16;
        settings.aspect_y = 9;
        CreateAppWindow();
        glewExperimental = GL_TRUE;
        if (glewInit() != GLEW_OK) return false;
        while (glGetError() != GL_NO_ERROR) {
        }
        datafile_mode = 0;
        datafile_init_finished = true;

        std::filesystem::create_directories("data/sync_tracker");
        const auto write = [](const std::string& name) {
            return WriteTrackFile(TrackFilePath("data/sync_tracker/", name), {});
        };
        for (const CommonSyncTrack& track : common_sync_tracks()) write(track.name);
        for (const auto& pass : Effects::make_postproc_passes()) {
            write("pp" + pass->GetName());
            for (const std::string& name : pass->GetParameterNames()) write("pp" + name);
        }
        return true;
    }();
    return made;
}

void BM_ScenesDrawFrameEmpty(benchmark::State& state) {
    if (!MakeShow()) return state.SkipWithError("no OpenGL context");
    Scenes scenes;
    scenes.WaitAndStartMusic();
    for (auto _ : state) {
        scenes.DrawFrame();
        glFinish();
    }
}
BENCHMARK(BM_ScenesDrawFrameEmpty)->Unit(benchmark::kMicrosecond);

// A scene that only clears, selected by the default of "ActiveScene1st": the cost of the scene
// buffer, its resolve and the copy into the window.
class ClearScene : public Scene {
public:
    void Init() override {}
    void Draw() override {
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

void BM_ScenesDrawFrameOneScene(benchmark::State& state) {
    if (!MakeShow()) return state.SkipWithError("no OpenGL context");
    Scenes scenes;
    scenes.AddScene(std::make_unique<ClearScene>());
    scenes.WaitAndStartMusic();
    for (auto _ : state) {
        scenes.DrawFrame();
        glFinish();
    }
}
BENCHMARK(BM_ScenesDrawFrameOneScene)->Unit(benchmark::kMicrosecond);

void BM_BareClearAndSwap(benchmark::State& state) {
    if (!MakeShow()) return state.SkipWithError("no OpenGL context");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        os::SwapBuffers(GetRunSettings().hdc);
        glFinish();
    }
}
BENCHMARK(BM_BareClearAndSwap)->Unit(benchmark::kMicrosecond);

}  // namespace
