#include <benchmark/benchmark.h>

#include <filesystem>

#include <GL/glew.h>

#include "bench_gl_context.h"
#include "bench_runs.h"
#include "effects/volsmoke/volsmoke.h"
#include "util/data/data.h"

// Building the clouds computes their three noise textures on the GPU; on a software renderer that
// is most of a scene's loading time. Run under Xvfb; LP_NUM_THREADS sets llvmpipe's threads.
namespace {

void BM_VolSmokeConstruction(benchmark::State& state) {
    if (!make_bench_gl_context()) return state.SkipWithError("no OpenGL context");
    // The shaders are read as loose files from the source tree.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(ZORVANE_SOURCE_DIR);
    datafile_mode = 0;
    datafile_init_finished = true;
    for (auto _ : state) {
        Effects::VolSmoke clouds;
        glFinish();
        benchmark::DoNotOptimize(clouds._perlin_worley);
    }
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_VolSmokeConstruction)->Unit(benchmark::kMillisecond)->Apply(bench_runs<BenchRuns{.iterations = 3}>);

}  // namespace
