#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

// A smoke run (ZORVANE_BENCH_SMOKE=1, as the test suite starts the benchmarks) proves that every
// benchmark still runs: the counts a benchmark fixes for a measurement give way to the command
// line's, so --benchmark_min_time=0 runs each once. Its times mean nothing.
inline bool bench_smoke() {
    const char* value = std::getenv("ZORVANE_BENCH_SMOKE");
    return value != nullptr && std::string_view(value) == "1";
}

// What a benchmark fixes for a measurement; zero leaves it to the command line.
struct BenchRuns {
    double min_time = 0.0;
    int64_t iterations = 0;
    int repetitions = 0;
};

// Applied at registration: BENCHMARK(BM_X)->Apply(bench_runs<BenchRuns{.repetitions = 5}>).
template <BenchRuns Full>
void bench_runs(benchmark::internal::Benchmark* benchmark) {
    if (bench_smoke()) return;
    if (Full.min_time > 0.0) benchmark->MinTime(Full.min_time);
    if (Full.iterations > 0) benchmark->Iterations(Full.iterations);
    if (Full.repetitions > 0) benchmark->Repetitions(Full.repetitions);
}
