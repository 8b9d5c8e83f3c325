/*
 * Measures how long the audio library takes to decode a whole song into float samples. LoadSong
 * reads the test file, running a tool script to make it when it is absent. DecodeWholeSong then,
 * in each iteration, opens one decode stream on the bytes in memory, reads it to the end in one
 * call and frees it, with audio initialised once around the loop.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_runs.h"
#include "system/audio/audio.h"
#include "system/audio/manual_output.h"

// Decoding a whole three-minute song into floats, as the music clock does at load time: stream
// creation (with the length scan) and the full read. The files are made on first use.
namespace {

// The folder is fixed and shared by every run, so the generated files are kept and made only once.
const char* const kBenchDir = "/tmp/zorvane_audio_bench";

std::vector<char> LoadSong(const std::string& extension) {
    const std::string path = std::string(kBenchDir) + "/music_3min" + extension;
    if (!std::filesystem::exists(path)) {
        const std::string command =
            std::string("/usr/bin/python3 ") + ZORVANE_SOURCE_DIR + "/tools/make_test_tones.py --long " + kBenchDir;
        // A failing script gives an empty file, which the benchmark reports as skipped.
        if (std::system(command.c_str()) != 0) return {};
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void DecodeWholeSong(benchmark::State& state, const std::string& extension) {
    const std::vector<char> file = LoadSong(extension);
    if (file.empty()) {
        state.SkipWithError("no benchmark song");
        return;
    }
    audio::UseManualOutput(true);
    audio::Init(-1, 44100, 0);
    std::vector<float> song;
    for (auto _ : state) {
        const audio::HSTREAM stream = audio::StreamCreateFile(
            true, file.data(), 0, file.size(), audio::kStreamDecode | audio::kStreamPrescan | audio::kAsyncFile);
        const audio::QWORD length = audio::ChannelGetLength(stream, audio::kPosByte);
        // The byte length counts two bytes per sample, so half of it is the float count: a
        // three-minute stereo song at 44100 Hz is 31,752,000 bytes, which gives 15,876,000 floats.
        song.resize(length / 2);
        const uint32_t got = audio::ChannelGetData(stream, song.data(),
                                                   static_cast<uint32_t>(song.size() * 4) | audio::kDataFloat);
        benchmark::DoNotOptimize(got);
        audio::StreamFree(stream);
    }
    audio::Free();
    audio::UseManualOutput(false);
    // The samples are spread over two channels at 44100 Hz, so 15,876,000 / 88,200 gives 180
    // seconds.
    state.counters["song_seconds"] = static_cast<double>(song.size()) / (2 * 44100);
}

}  // namespace

static void BM_DecodeMp3ThreeMinutes(benchmark::State& state) { DecodeWholeSong(state, ".mp3"); }
BENCHMARK(BM_DecodeMp3ThreeMinutes)->Unit(benchmark::kMillisecond)->Apply(bench_runs<BenchRuns{.min_time = 2.0}>);

static void BM_DecodeOggThreeMinutes(benchmark::State& state) { DecodeWholeSong(state, ".ogg"); }
BENCHMARK(BM_DecodeOggThreeMinutes)->Unit(benchmark::kMillisecond)->Apply(bench_runs<BenchRuns{.min_time = 2.0}>);
