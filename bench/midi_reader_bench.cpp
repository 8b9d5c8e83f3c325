/*
 * Builds a multi-track MIDI file of about 1 MB in memory once, then times parsing it with MidiFile
 * straight from the raw bytes and reports the throughput. A seeded generator makes the song, so
 * every run parses the same bytes.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "util/music/midi_reader.h"

namespace {

void Append(std::string& out, std::initializer_list<int> bytes) {
    for (const int b : bytes) out += static_cast<char>(b);
}

// Writes a delta time as a variable-length quantity of at most two bytes, which covers every delta
// used here (all under 480). For example, 300 gives 0x82 and then 0x2C.
void AppendDelta(std::string& out, uint32_t delta) {
    if (delta >= 0x80) out += static_cast<char>(0x80 | (delta >> 7));
    out += static_cast<char>(delta & 0x7F);
}

// About 1 MB as a sequencer writes it: a tempo track and eight note tracks of 32 keys each,
// under running status, with a controller sweep now and then.
std::string SongOfAboutOneMegabyte() {
    uint32_t state = 2026;
    // A linear congruential step with a fixed seed; returning the top 8 bits gives values from 0
    // to 255.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 24;
    };
    std::string song = "MThd";
    Append(song, {0, 0, 0, 6, 0, 1, 0, 9, 0x01, 0xE0});
    const std::string tempo_track = std::string("\x00\xFF\x51\x03\x07\xA1\x20\x00\xFF\x2F\x00", 11);
    song += "MTrk";
    Append(song, {0, 0, 0, static_cast<int>(tempo_track.size())});
    song += tempo_track;
    for (int track = 0; track < 8; ++track) {
        std::string events;
        Append(events, {0x00, 0x90 + track});
        // Each track grows until its events reach 128 KiB, so the eight tracks together make about
        // 1 MB.
        while (events.size() < 128 * 1024) {
            const int key = 36 + static_cast<int>(next() % 32);
            AppendDelta(events, next() % 240);
            Append(events, {key, 1 + static_cast<int>(next() % 127)});
            AppendDelta(events, next() % 480);
            Append(events, {key, 0});
            if (next() % 16 == 0) {
                AppendDelta(events, 0);
                // After the controller, the note status is sent again, so the running-status note
                // pairs that follow still parse as notes.
                Append(events, {0xB0 + track, 74, static_cast<int>(next() % 128), 0, 0x90 + track, key, 0});
            }
        }
        Append(events, {0x00, 0xFF, 0x2F, 0x00});
        song += "MTrk";
        const auto length = static_cast<uint32_t>(events.size());
        // The chunk length is written in big-endian order, high byte first.
        Append(song, {static_cast<int>(length >> 24), static_cast<int>(length >> 16 & 0xFF),
                      static_cast<int>(length >> 8 & 0xFF), static_cast<int>(length & 0xFF)});
        song += events;
    }
    return song;
}

void BM_ReadMidiFile(benchmark::State& state) {
    const std::string song = SongOfAboutOneMegabyte();
    for (auto _ : state) {
        const MidiFile midi("bench.mid", reinterpret_cast<const uint8_t*>(song.data()), song.size());
        // Keeps the parsed tracks observable so the compiler cannot drop the parse.
        benchmark::DoNotOptimize(midi._tracks.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(song.size()));
    state.counters["file_bytes"] = static_cast<double>(song.size());
    state.SetLabel("goal: at least 100 MB/s");
}
BENCHMARK(BM_ReadMidiFile)->Unit(benchmark::kMillisecond);

}  // namespace
