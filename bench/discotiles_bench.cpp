#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench_folder.h"
#include "bench_gl_context.h"
#include "bench_runs.h"
#include "scene_frame_loop.h"
#include "quellsystem/quellsystem.h"
#include "scenes/common_sync_tracks.h"
#include "scenes/reset_gl_state.h"
#include "scenes/scene_discotiles/scene_discotiles.h"
#include "support/linked_assets.h"
#include "util/data/data.h"
#include "util/music/music.h"

// One DiscoTiles frame at 1280 x 720: 6400 instanced tiles over the sky with all three sources on
// (the first argument: the drops as discs or rings), from Init's camera, on the silent clock of a
// 160 BPM production two minutes in. Run under Xvfb; LP_NUM_THREADS sets llvmpipe's threads.
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

void BM_DiscoTilesFrame(benchmark::State& state) {
    if (!make_bench_gl_context()) return state.SkipWithError("no OpenGL context");
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path folder = bench_temp_path("zorvane-discotiles-bench");
    std::filesystem::remove_all(folder);
    LinkAssetFolders(folder, {"data/objects3d", "data/effects/skybox", "data/util"});
    std::filesystem::current_path(folder);
    CreateRunSettings(0, 0);
    datafile_mode = 0;
    datafile_init_finished = true;
    {
        auto music = std::make_unique<Music>();
        music->_bpm = 160.0;
        const std::pair<const char*, float> held[] = {
            {"cameraEyeX", 1.0f}, {"cameraEyeY", 15.0f}, {"cameraEyeZ", -5.0f}, {"discDrops", state.range(0) != 0 ? 2.0f : 1.0f}};
        for (const auto& [name, value] : held) music->AddSyncTrack(name, value, false);
        for (const CommonSyncTrack& track : common_sync_tracks()) music->AddSyncTrack(track.name, track.default_value, false);
        for (const TrackDefault& track : DiscoTiles::Tracks()) music->AddSyncTrack(track.name, track.value, false);
        music->_dummy_ms = 120000;
        auto scene = std::make_unique<DiscoTiles>();
        scene->_music = music.get();
        reset_gl_state();
        scene->Init();
        time_scene_frames(state, *scene, *music, kWidth, kHeight);
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DiscoTilesFrame)
    ->ArgNames({"rings"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(bench_runs<BenchRuns{.repetitions = 3}>);

}  // namespace
