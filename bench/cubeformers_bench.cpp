#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_folder.h"
#include "bench_gl_context.h"
#include "bench_runs.h"
#include "scene_frame_loop.h"
#include "quellsystem/quellsystem.h"
#include "scenes/common_sync_tracks.h"
#include "scenes/reset_gl_state.h"
#include "scenes/scene_cubeformers/scene_cubeformers.h"
#include "support/linked_assets.h"
#include "util/data/data.h"
#include "util/music/music.h"
#include "util/music/note_data.h"

// One CubeFormers frame at 1280 x 720 per sub-scene (the first argument: 0 grid of 512 flat
// cubes, 1 spiral of 4096 bevelled cubes, 2 greetings), with the shadows (second argument) and
// the glow pass (third) on or off: the shadow and glow figures are the differences to the frame
// without them. The camera sees the whole sub-scene, the light sits among the cubes and the music
// runs on the silent clock with both keys of note track 1 beating. Run under Xvfb;
// LP_NUM_THREADS sets llvmpipe's threads.
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct View {
    glm::vec3 eye;
    glm::vec3 light;
    float z_dist;
};
constexpr View kViews[] = {
    {{-30.0f, 22.0f, -36.0f}, {-16.0f, 18.0f, -4.0f}, 0.0f},
    {{18.0f, 10.0f, -16.0f}, {8.0f, 8.0f, 4.0f}, 0.12f},
    {{0.0f, 20.0f, -250.0f}, {-60.0f, 20.0f, -10.0f}, 2.0f},
};

// The silent clock's music with every track registered without a file before the scene registers
// its own, so the scene's registration keeps them: those the frame needs at fixed values, the rest
// at their defaults.
std::unique_ptr<Music> MakeMusic(int sub_scene, bool shadows) {
    auto music = std::make_unique<Music>();
    const View& view = kViews[sub_scene];
    const std::pair<const char*, float> held[] = {
        {"subScene", static_cast<float>(sub_scene)}, {"shadows", shadows ? 1.0f : 0.0f},
        {"zDist", view.z_dist},                      {"Dist", sub_scene == 0 ? 2.6f : 2.0f},
        {"glowCubes", 1.0f},                         {"cameraEyeX", view.eye.x},
        {"cameraEyeY", view.eye.y},                  {"cameraEyeZ", view.eye.z},
        {"lightX", view.light.x},                    {"lightY", view.light.y},
        {"lightZ", view.light.z},                    {"lightIntensity", 100.0f},
    };
    for (const auto& [name, value] : held) music->AddSyncTrack(name, value, false);
    for (const CommonSyncTrack& track : common_sync_tracks()) music->AddSyncTrack(track.name, track.default_value, false);
    for (const TrackDefault& track : CubeFormers::Tracks()) music->AddSyncTrack(track.name, track.value, false);
    auto notes = std::make_unique<NoteData>();
    notes->_tracks.emplace_back();
    NoteTrack& track = notes->_tracks.emplace_back();
    for (uint8_t key : {36, 38}) {
        KeyNotes& beats = track.FindOrAddKey(key);
        for (int beat = 0; beat < 1000; ++beat) {
            beats._beats.push_back(beat + (key - 36) * 0.25);
            beats._beats.push_back(-(beat + (key - 36) * 0.25 + 0.2));
        }
    }
    music->_note_data = std::move(notes);
    return music;
}

void BM_CubeFormersFrame(benchmark::State& state) {
    if (!make_bench_gl_context()) return state.SkipWithError("no OpenGL context");
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path folder = bench_temp_path("zorvane-cubeformers-bench");
    std::filesystem::remove_all(folder);
    LinkAssetFolders(folder, {"data/objects3d", "data/effects/skybox", "data/util", "data/models"});
    std::filesystem::current_path(folder);
    CreateRunSettings(0, 0);
    datafile_mode = 0;
    datafile_init_finished = true;
    const int sub_scene = static_cast<int>(state.range(0));
    {
        std::unique_ptr<Music> music = MakeMusic(sub_scene, state.range(1) != 0);
        auto scene = std::make_unique<CubeFormers>();
        scene->_music = music.get();
        reset_gl_state();
        scene->Init();
        for (const auto& obj : scene->_sub_scenes) obj->_glow = state.range(2) != 0;
        time_scene_frames(state, *scene, *music, kWidth, kHeight);
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CubeFormersFrame)
    ->ArgNames({"sub", "shadows", "glow"})
    ->Args({0, 1, 1})
    ->Args({1, 1, 1})
    ->Args({1, 0, 1})
    ->Args({1, 1, 0})
    ->Args({1, 0, 0})
    ->Args({2, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(bench_runs<BenchRuns{.repetitions = 3}>);

}  // namespace
