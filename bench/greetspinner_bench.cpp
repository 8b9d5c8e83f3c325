#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include <GL/glew.h>

#include "bench_folder.h"
#include "bench_gl_context.h"
#include "bench_runs.h"
#include "scene_frame_loop.h"
#include "objects3d/objects3d.h"
#include "quellsystem/quellsystem.h"
#include "scenes/common_sync_tracks.h"
#include "scenes/reset_gl_state.h"
#include "scenes/scene_greetspinner/greetings.h"
#include "scenes/scene_greetspinner/scene_greetspinner.h"
#include "support/linked_assets.h"
#include "util/data/data.h"
#include "util/music/music.h"

// GreetSpinner's start and frame. Init renders the two 3584 x 3584 letter atlases with their mip
// chains and builds the 48 letter boxes: its time per scene, and "rss_mb", how much the process
// grows when its first scene is built (on llvmpipe the textures are process memory). The frame is
// the row of 13 wheels of 48 shadowed boxes at 1280 x 720, seen whole, mid-turn. Run under Xvfb;
// LP_NUM_THREADS sets llvmpipe's threads.
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The silent clock's music with every track registered without a file before the scene registers
// its own, so the scene's registration keeps them.
std::unique_ptr<Music> MakeMusic() {
    const float middle = 1.05f * static_cast<float>(greetspinner::longest_greeting() - 1) / 2.0f;
    auto music = std::make_unique<Music>();
    const std::pair<const char*, float> held[] = {
        {"grspProgress", 0.4f}, {"cameraEyeX", middle}, {"cameraEyeY", 2.0f}, {"cameraEyeZ", 21.0f},
        {"cameraDstX", middle}, {"cameraDstY", 0.0f},   {"cameraDstZ", 7.0f}, {"lightX", middle},
        {"lightY", 6.0f},       {"lightZ", 16.0f},      {"lightDrawSize", 0.0f},
    };
    for (const auto& [name, value] : held) music->AddSyncTrack(name, value, false);
    for (const CommonSyncTrack& track : common_sync_tracks()) music->AddSyncTrack(track.name, track.default_value, false);
    for (const TrackDefault& track : GreetSpinner::Tracks()) music->AddSyncTrack(track.name, track.value, false);
    return music;
}

class WorkFolder {
public:
    WorkFolder() : _previous(std::filesystem::current_path()) {
        std::filesystem::remove_all(_folder);
        LinkAssetFolders(_folder, {"data/objects3d", "data/effects/skybox", "data/util", "data/common/fonts",
                                   "data/materials"});
        std::filesystem::current_path(_folder);
        CreateRunSettings(0, 0);
        datafile_mode = 0;
        datafile_init_finished = true;
    }
    ~WorkFolder() {
        std::filesystem::current_path(_previous);
        std::filesystem::remove_all(_folder);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

private:
    std::filesystem::path _previous;
    std::filesystem::path _folder = bench_temp_path("zorvane-greetspinner-bench");
};

void BM_GreetSpinnerInit(benchmark::State& state) {
    if (!make_bench_gl_context()) return state.SkipWithError("no OpenGL context");
    WorkFolder folder;
    std::unique_ptr<Music> music = MakeMusic();
    // The container's shared programs and tables are made once, before anything is measured.
    const Objects3D keeper;
    // The first scene of the process shows what the scene adds to it. Later ones reuse the pages
    // the allocator kept from the scenes before them, so their growth says little.
    glFinish();
    const double before = ResidentMegabytes();
    auto first = std::make_unique<GreetSpinner>();
    first->_music = music.get();
    reset_gl_state();
    first->Init();
    glFinish();
    state.counters["rss_mb"] = ResidentMegabytes() - before;
    first.reset();
    for (auto _ : state) {
        auto scene = std::make_unique<GreetSpinner>();
        scene->_music = music.get();
        reset_gl_state();
        scene->Init();
        glFinish();
        state.PauseTiming();
        scene.reset();
        glFinish();
        state.ResumeTiming();
    }
    if (glGetError() != GL_NO_ERROR) state.SkipWithError("GL error while building");
}
BENCHMARK(BM_GreetSpinnerInit)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(bench_runs<BenchRuns{.iterations = 3}>);

void BM_GreetSpinnerFrame(benchmark::State& state) {
    if (!make_bench_gl_context()) return state.SkipWithError("no OpenGL context");
    WorkFolder folder;
    {
        std::unique_ptr<Music> music = MakeMusic();
        auto scene = std::make_unique<GreetSpinner>();
        scene->_music = music.get();
        reset_gl_state();
        scene->Init();
        time_scene_frames(state, *scene, *music, kWidth, kHeight);
    }
}
BENCHMARK(BM_GreetSpinnerFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(bench_runs<BenchRuns{.repetitions = 3}>);

}  // namespace
