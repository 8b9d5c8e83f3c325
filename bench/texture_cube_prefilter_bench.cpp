#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <GL/glew.h>

#include "bench_gl_context.h"
#include "bench_runs.h"
#include "util/data/data.h"
#include "util/texture/texture_cube.h"

// Prefiltering the show's sky cube (six 512 x 512 RGB faces) into its chain of rising roughness, as
// the 3D renderer does while loading. Run under Xvfb; LP_NUM_THREADS sets llvmpipe's threads.
namespace {

const std::string kSky = std::string(ZORVANE_GENERATED_ROOT) +
                         "/data/effects/skybox/spacescape_desat_nebula_complex/desat_nebula_complex_";

void BM_PrefilterSkyCube(benchmark::State& state) {
    if (!make_bench_gl_context()) return state.SkipWithError("no OpenGL context");
    // The shaders are read as loose files from the source tree.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(ZORVANE_SOURCE_DIR);
    datafile_mode = 0;
    datafile_init_finished = true;
    // The first run builds the program; the timed ones only filter.
    {
        TextureCube cube(kSky, "png", true);
        cube.GeneratePrefilteredMipmaps();
        glFinish();
    }
    for (auto _ : state) {
        // Decoding and uploading the faces is not the prefilter's work.
        state.PauseTiming();
        TextureCube cube(kSky, "png", true);
        glFinish();
        state.ResumeTiming();
        cube.GeneratePrefilteredMipmaps();
        glFinish();
        benchmark::DoNotOptimize(cube.id);
    }
    std::filesystem::current_path(previous);
    if (glGetError() != GL_NO_ERROR) state.SkipWithError("GL error while prefiltering");
}
BENCHMARK(BM_PrefilterSkyCube)->Unit(benchmark::kMillisecond)->Apply(bench_runs<BenchRuns{.iterations = 5}>);

}  // namespace
