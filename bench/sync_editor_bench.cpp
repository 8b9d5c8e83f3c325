#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "bench_runs.h"
#include "support/fake_sync_editor.h"
#include "util/music/sync/sync_device.h"

// How long a frame's sync update is held by an editor that is slow or floods, with a driver that
// updates every 16 ms and reconnects as the music clock does. The counters give the longest frame.
namespace {

using Clock = std::chrono::steady_clock;

// Playing all along; a set row from the editor is noted in the callback data, a bool.
SyncCallbacks PlayingCallbacks() {
    return SyncCallbacks{[](void*, int32_t) {}, [](void* data, int32_t) { *static_cast<bool*>(data) = true; },
                         [](void*) { return 1; }};
}

// A client with one track, joined to the editor.
struct EditorSession {
    EditorSession() : saved_port(sync_editor_port) {
        sync_editor_port = editor.Port();
        if (device->Connect("127.0.0.1") != 0 || !editor.WaitForClient() || device->GetTrack("a", 0.0f) == nullptr) {
            ok = false;
        }
    }
    ~EditorSession() { sync_editor_port = saved_port; }

    FakeSyncEditor editor;
    uint16_t saved_port;
    std::unique_ptr<SyncDevice> device =
        std::make_unique<SyncDevice>("bench_sync_tracker/", true, StdioSyncIo(), PlayingCallbacks());
    bool ok = true;
    bool row_set = false;
};

struct FrameTimes {
    double longest_ms = 0.0;
    int frames = 0;
};

// Frames every 16 ms (at once after a longer one) until done() holds or the time is up.
template <typename Done>
FrameTimes RunFrames(EditorSession& session, std::chrono::milliseconds limit, Done done) {
    FrameTimes times;
    const Clock::time_point end = Clock::now() + limit;
    Clock::time_point next = Clock::now();
    while (!done() && Clock::now() < end) {
        std::this_thread::sleep_until(next);
        const Clock::time_point start = Clock::now();
        if (session.device->Update(times.frames, &session.row_set) != 0) session.device->Connect("localhost");
        const Clock::time_point finish = Clock::now();
        const double frame_ms = std::chrono::duration<double, std::milli>(finish - start).count();
        times.longest_ms = std::max(times.longest_ms, frame_ms);
        ++times.frames;
        next = std::max(start + std::chrono::milliseconds(16), finish);
    }
    return times;
}

void Report(benchmark::State& state, const FrameTimes& times) {
    state.counters["longest_frame_ms"] = times.longest_ms;
    state.counters["frames"] = times.frames;
}

std::vector<unsigned char> HalfSetKey() {
    const std::vector<unsigned char> key = SetKeyCommand(0, 8, 1.0f, 0);
    return {key.begin(), key.begin() + 7};
}

// Every client the editor takes gets 7 of a set key's 14 bytes and nothing more.
void BM_SyncEditorStalledMidCommand(benchmark::State& state) {
    const auto limit = std::chrono::milliseconds(bench_smoke() ? 100 : 10000);
    for (auto _ : state) {
        EditorSession session;
        if (!session.ok) return state.SkipWithError("no editor");
        session.editor.Send(HalfSetKey());
        int served = session.editor.Accepted();
        const FrameTimes times = RunFrames(session, limit, [&] {
            if (session.editor.Accepted() > served && session.editor.WaitForClient()) {
                session.editor.Send(HalfSetKey());
                served = session.editor.Accepted();
            }
            return false;
        });
        Report(state, times);
        state.counters["connections"] = session.editor.Accepted();
    }
}
BENCHMARK(BM_SyncEditorStalledMidCommand)->Unit(benchmark::kMillisecond)->Apply(bench_runs<BenchRuns{.iterations = 1}>);

// A set key, a byte every 1.5 s.
void BM_SyncEditorByteByByte(benchmark::State& state) {
    const auto gap = std::chrono::milliseconds(bench_smoke() ? 5 : 1500);
    for (auto _ : state) {
        EditorSession session;
        if (!session.ok) return state.SkipWithError("no editor");
        const std::vector<unsigned char> key = SetKeyCommand(0, 8, 1.0f, 0);
        std::thread editor([&] {
            for (const unsigned char byte : key) {
                std::this_thread::sleep_for(gap);
                session.editor.Send({byte});
            }
        });
        const SyncTrack& track = *session.device->Tracks().front();
        const FrameTimes times = RunFrames(session, 20 * gap, [&] { return track.Keys().size() == 2; });
        editor.join();
        Report(state, times);
        if (track.Keys().size() != 2) state.SkipWithError("the key did not land");
    }
}
BENCHMARK(BM_SyncEditorByteByByte)->Unit(benchmark::kMillisecond)->Apply(bench_runs<BenchRuns{.iterations = 1}>);

// Three million set keys on one track at rows spread at random over about 460,000, sent as fast as
// the connection takes them; a set row marks the end.
void BM_SyncEditorFlood(benchmark::State& state) {
    const int64_t commands = bench_smoke() ? 30000 : 3000000;
    std::vector<unsigned char> flood;
    flood.reserve(static_cast<size_t>(commands) * 14 + 5);
    uint32_t random = 2026;
    for (int64_t i = 0; i < commands; ++i) {
        random = random * 1664525u + 1013904223u;
        const std::vector<unsigned char> key =
            SetKeyCommand(0, static_cast<int32_t>((random >> 8) % 458752), static_cast<float>(i), 1);
        flood.insert(flood.end(), key.begin(), key.end());
    }
    const std::vector<unsigned char> end = SetRowCommand(-1);
    flood.insert(flood.end(), end.begin(), end.end());

    for (auto _ : state) {
        EditorSession session;
        if (!session.ok) return state.SkipWithError("no editor");
        std::thread editor([&] { session.editor.Send(flood); });
        const FrameTimes times = RunFrames(session, std::chrono::minutes(20), [&] { return session.row_set; });
        state.counters["keys"] = static_cast<double>(session.device->Tracks().front()->Keys().size());
        // Closing the client ends the editor's send, should the flood not have been read to its end.
        session.device.reset();
        editor.join();
        Report(state, times);
        if (!session.row_set) state.SkipWithError("the flood was not read to its end");
    }
}
BENCHMARK(BM_SyncEditorFlood)->Unit(benchmark::kMillisecond)->Apply(bench_runs<BenchRuns{.iterations = 1}>);

}  // namespace
