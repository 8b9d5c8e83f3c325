/*
 * Benchmarks the QXSTrain scene inside a scratch working folder that links the scene's asset
 * folders and points the run settings at the song the build makes; both benchmarks skip when that
 * song is absent. The folder object has to exist first: it changes the working directory and run
 * settings before MakeMusic and Init run, and restores them when destroyed. MakeMusic registers
 * the caller's held values, then the common tracks, then every scene part's defaults. The Init
 * benchmark builds a fresh scene per iteration and times the spectrum table on its own; the frame
 * benchmark turns features on or off from its arguments and hands the drawing to
 * time_scene_frames.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "bench_folder.h"
#include "bench_gl_context.h"
#include "bench_runs.h"
#include "scene_frame_loop.h"
#include "quellsystem/quellsystem.h"
#include "scenes/common_sync_tracks.h"
#include "scenes/reset_gl_state.h"
#include "scenes/scene_qxstrain/clown_crt_train.h"
#include "scenes/scene_qxstrain/fft_ring.h"
#include "scenes/scene_qxstrain/fire.h"
#include "scenes/scene_qxstrain/keyboard.h"
#include "scenes/scene_qxstrain/scene_qxstrain.h"
#include "scenes/scene_qxstrain/sprite_field.h"
#include "scenes/scene_qxstrain/stage.h"
#include "scenes/scene_qxstrain/typewriter.h"
#include "support/linked_assets.h"
#include "system/audio/manual_output.h"
#include "util/data/data.h"
#include "util/music/music.h"

// QXSTrain on production 7's song (140 BPM, 3 min 12 s; made by the build): Init, which analyses
// the whole song into the spectrum table, and one frame at 1280 x 720 a minute in, with the
// spectrogram's stacks of 32 bands over 64 rows standing on the floor around the light, the fire's
// full field of 4,000 cubes before it and the laser's rays over all. The arguments switch shadows,
// glow, the spectrogram, the fire, the laser, and four recycling bins with the 256 spinning sprites
// together, to show where a frame's time goes. Run under Xvfb; LP_NUM_THREADS sets llvmpipe's
// threads.
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The song's stream and note data are made by the build; its description ships with the sources.
bool SongGenerated() {
    // Only the MIDI file is checked; both benchmarks skip with an error when it is absent.
    return std::filesystem::exists(std::string(ZORVANE_GENERATED_ROOT) + "/data/music/tindrel2020.mid");
}

// A working folder with the scene's assets and the song as the run's music; left on destruction.
class QXSTrainBenchFolder {
public:
    // The order matters: the old folder is removed and the assets linked before the working
    // directory moves there, and the run settings are created only after that, so the relative
    // music path is read inside the folder.
    QXSTrainBenchFolder() : _previous(std::filesystem::current_path()) {
        std::filesystem::remove_all(_folder);
        LinkAssetFolders(_folder, {"data/objects3d", "data/effects/skybox", "data/effects/radialblur", "data/util",
                                   "data/models/quelmark/cube_flat", "data/materials/asphalt13",
                                   "data/scenes/qxs20/textbigsprite", "data/common/fonts", "data/models/quelmark/clown",
                                   "data/models/modelhub/crt_monitor", "data/models/quelmark/train",
                                   "data/models/quelmark/qxs", "data/scenes/qxs20/recycling",
                                   "data/scenes/qxs20/marten/rastafield", "data/music"});
        std::filesystem::current_path(_folder);
        CreateRunSettings(0, 0);
        GetRunSettings().music_path = "data/music/tindrel2020.xml";
        GetRunSettings().bpm = 140.0f;
        datafile_mode = 0;
        datafile_init_finished = true;
        audio::UseManualOutput(true);
    }
    // Undoes the constructor in reverse: manual output off and the music path cleared before
    // leaving the folder and deleting it.
    ~QXSTrainBenchFolder() {
        audio::UseManualOutput(false);
        GetRunSettings().music_path.clear();
        std::filesystem::current_path(_previous);
        std::filesystem::remove_all(_folder);
    }
    // Copying is deleted because two copies would each restore the directory and delete the same
    // folder.
    QXSTrainBenchFolder(const QXSTrainBenchFolder&) = delete;
    QXSTrainBenchFolder& operator=(const QXSTrainBenchFolder&) = delete;

    // Held pairs are added before the common and per-part defaults, so any name held here is
    // registered first. The frame benchmark relies on this to switch features from its arguments.
    std::unique_ptr<Music> MakeMusic(std::initializer_list<std::pair<const char*, float>> held) {
        auto music = std::make_unique<Music>();
        music->AwaitSong();
        for (const auto& [name, value] : held) music->AddSyncTrack(name, value, false);
        for (const CommonSyncTrack& track : common_sync_tracks()) music->AddSyncTrack(track.name, track.default_value, false);
        // Registered before Init without track files; Init's registrations then change nothing.
        for (const TrackDefault& track : qxstrain::fft_ring_tracks()) music->AddSyncTrack(track.name, track.value, false);
        for (const TrackDefault& track : qxstrain::clown_tracks()) music->AddSyncTrack(track.name, track.value, false);
        for (const TrackDefault& track : qxstrain::crt_tracks()) music->AddSyncTrack(track.name, track.value, false);
        for (const TrackDefault& track : qxstrain::keyboard_tracks()) music->AddSyncTrack(track.name, track.value, false);
        for (const TrackDefault& track : qxstrain::train_tracks()) music->AddSyncTrack(track.name, track.value, false);
        for (const TrackDefault& track : qxstrain::recycling_tracks()) music->AddSyncTrack(track.name, track.value, false);
        for (const TrackDefault& track : qxstrain::fire_tracks()) music->AddSyncTrack(track.name, track.value, false);
        for (const TrackDefault& track : qxstrain::sprite_field_tracks()) {
            music->AddSyncTrack(track.name, track.value, false);
        }
        for (const TrackDefault& track : qxstrain::text_tracks()) music->AddSyncTrack(track.name, track.value, false);
        for (const TrackDefault& track : qxstrain::stage_tracks()) music->AddSyncTrack(track.name, track.value, false);
        return music;
    }

private:
    std::filesystem::path _previous;
    std::filesystem::path _folder = bench_temp_path("zorvane-qxstrain-bench");
};

void BM_QXSTrainInitProductionSong(benchmark::State& state) {
    if (!make_bench_gl_context()) return state.SkipWithError("no OpenGL context");
    if (!SongGenerated()) return state.SkipWithError("no benchmark song");
    QXSTrainBenchFolder folder;
    // An empty held list, so every track keeps its default.
    std::unique_ptr<Music> music = folder.MakeMusic({});
    size_t snapshots = 0;
    double table_seconds = 0.0;
    // One fresh scene per iteration, so each timing covers the whole of Init.
    for (auto _ : state) {
        auto scene = std::make_unique<QXSTrain>();
        scene->_music = music.get();
        reset_gl_state();
        scene->Init();
        snapshots = scene->_fft_snapshots.size();
        // With timing paused, the table is built again on its own and clocked by hand. This way
        // table_ms shows that step's cost next to the full Init time without adding to it.
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(qxstrain::take_fft_snapshots(*music).size());
        table_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The scene is destroyed while timing is paused, so its teardown stays out of the Init
        // time.
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["snapshots"] = static_cast<double>(snapshots);
    state.counters["table_ms"] = table_seconds * 1000.0;
}
// One iteration per repetition: each of the three repetitions times a single Init.
BENCHMARK(BM_QXSTrainInitProductionSong)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(bench_runs<BenchRuns{.iterations = 1, .repetitions = 3}>);

void BM_QXSTrainFrame(benchmark::State& state) {
    if (!make_bench_gl_context()) return state.SkipWithError("no OpenGL context");
    if (!SongGenerated()) return state.SkipWithError("no benchmark song");
    // The folder is made outside the block, so the music and the scene inside it are destroyed
    // first, while the working directory and settings they were made under still hold.
    QXSTrainBenchFolder folder;
    {
        // Above the light, looking down over it onto the spectrogram's front rows.
        std::unique_ptr<Music> music = folder.MakeMusic({{"cameraEyeX", 0.0f},
                                                         {"cameraEyeY", 7.0f},
                                                         {"cameraEyeZ", 14.0f},
                                                         {"cameraDstX", 0.0f},
                                                         {"cameraDstY", 0.0f},
                                                         {"cameraDstZ", -4.0f},
                                                         {"shadowEnabled", state.range(0) != 0 ? 1.0f : 0.0f},
                                                         {"rndrGlow", state.range(1) != 0 ? 1.0f : 0.0f},
                                                         {"fftrEnable", state.range(2) != 0 ? 1.0f : 0.0f},
                                                         {"fftrBands", 32.0f},
                                                         {"fftrZoffset", 0.0f},
                                                         {"fftrMoving", 0.0f},
                                                         {"fireEnable", state.range(3) != 0 ? 1.0f : 0.0f},
                                                         {"fireBurn", 0.0f},
                                                         {"textLaserOn", state.range(4) != 0 ? 1.0f : 0.0f},
                                                         {"recyEnable", state.range(5) != 0 ? 1.0f : 0.0f},
                                                         {"recyInstances", 4.0f},
                                                         {"rastaEnable", state.range(5) != 0 ? 1.0f : 0.0f}});
        // Set before Init and the untimed first frame, so the timed frames start near the
        // one-minute point and move on 16 ms at a time.
        music->SetPositionSeconds(60.0);
        auto scene = std::make_unique<QXSTrain>();
        scene->_music = music.get();
        reset_gl_state();
        scene->Init();
        // A fire at its largest, held still: every cell burns.
        for (auto& row : scene->_ascii_fire->_average_heat) row.fill(200);
        // Timing starts only here, after Init and the heat fill, so no setup counts toward the
        // frame time.
        time_scene_frames(state, *scene, *music, kWidth, kHeight);
        // These are the instance counts of the two nodes as they stand after the last frame, so
        // the frame times can be read against them.
        state.counters["voxels"] = static_cast<double>(scene->_objects3d.GetNode("cube_flat-Cube")->transforms.size());
        state.counters["fire_cubes"] = static_cast<double>(scene->_fire_node->transforms.size());
    }
}
// The first row has every feature on, each of the next six turns exactly one off (from
// bins_sprites back to shadows), and the last turns all of them off. A row's difference from the
// first estimates that feature's cost. The sixth switch drives both the bins and the sprite field.
BENCHMARK(BM_QXSTrainFrame)
    ->ArgNames({"shadows", "glow", "voxels", "fire", "laser", "bins_sprites"})
    ->Args({1, 1, 1, 1, 1, 1})
    ->Args({1, 1, 1, 1, 1, 0})
    ->Args({1, 1, 1, 1, 0, 1})
    ->Args({1, 1, 1, 0, 1, 1})
    ->Args({1, 1, 0, 1, 1, 1})
    ->Args({1, 0, 1, 1, 1, 1})
    ->Args({0, 1, 1, 1, 1, 1})
    ->Args({0, 0, 0, 0, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(bench_runs<BenchRuns{.repetitions = 3}>);

}  // namespace
