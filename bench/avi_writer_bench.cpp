/*
 * Measures one video frame plus its audio slice, written per iteration by AVIWriter into a fresh
 * temporary folder that is removed afterwards. The writer is set up with Start, SetSize and
 * SetAudioFormat before any write. It lives in an inner block so it is destroyed before the folder
 * is deleted.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "util/avi/avi_writer.h"

// Frames written per second into an AVI dump under /tmp, with the music's audio slice beside each
// frame. 1920 x 1080 has rows that need no padding; 1366 x 768 has rows that are padded on the way.
static void BM_AviWriteFrame(benchmark::State& state) {
    const auto width = static_cast<std::int32_t>(state.range(0));
    const auto height = static_cast<std::int32_t>(state.range(1));
    // mkdtemp replaces the Xs in place, giving each run its own folder.
    std::string dir = "/tmp/zorvane-bench-XXXXXX";
    if (::mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    {
        AVIWriter writer;
        if (!writer.Start(dir + "/bench.avi", 30.0f)) {
            state.SkipWithError("Start failed");
            return;
        }
        writer.SetSize(width, height);
        avifile::WAVEFORMATEX format;
        format.wFormatTag = avifile::WAVE_FORMAT_PCM;
        format.nChannels = 2;
        format.nSamplesPerSec = 44100;
        format.nBlockAlign = 4;
        format.nAvgBytesPerSec = 44100 * 4;
        format.wBitsPerSample = 16;
        writer.SetAudioFormat(format);

        // Three bytes per pixel: a 1920-pixel row is 5760 bytes, a multiple of four, while a
        // 1366-pixel row is 4098 bytes.
        std::vector<std::uint8_t> frame(static_cast<std::size_t>(width) * height * 3);
        for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 7);
        // 1470 sample frames of four bytes each, which is 44100 / 30, one frame's share at 30
        // frames per second.
        std::vector<std::uint8_t> audio(1470 * 4, 1);
        for (auto _ : state) {
            if (!writer.WriteFrame(frame.data(), frame.size()) || !writer.WriteAudio(audio.data(), 1470, audio.size())) {
                state.SkipWithError("write failed");
                break;
            }
        }
        state.SetItemsProcessed(state.iterations());
        state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size() + audio.size()));
    }
    // The error_code overload keeps a failed cleanup from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_AviWriteFrame)->Args({1920, 1080})->Args({1366, 768})->Unit(benchmark::kMillisecond)->UseRealTime();
