#include <benchmark/benchmark.h>

#include <iostream>

#include "scenes/frame_timer.h"
#include "util/log/log.h"

// The per-frame cost of the frame timer on the real counter.
static void BM_FrameTimerStep(benchmark::State& state) {
    FrameTimer timer;
    timer.SetClock();
    for (auto _ : state) benchmark::DoNotOptimize(timer.Step());
}
BENCHMARK(BM_FrameTimerStep);

// A log line's formatting, with standard output going nowhere.
static void BM_LogMsg(benchmark::State& state) {
    std::streambuf* saved = std::cout.rdbuf(nullptr);
    for (auto _ : state) LogMsg("  ..loaded {} ({} bytes)", "data/common/shaders/quad.vert", 1234);
    std::cout.clear();
    std::cout.rdbuf(saved);
}
BENCHMARK(BM_LogMsg);
