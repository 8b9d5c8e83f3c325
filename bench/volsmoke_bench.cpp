#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>

#include <GL/glew.h>

#include "bench_runs.h"
#include "effects/volsmoke/volsmoke.h"
#include "util/data/data.h"

// Building the clouds computes their three noise textures on the GPU; on a software renderer that
// is most of a scene's loading time. Run under Xvfb; LP_NUM_THREADS sets llvmpipe's threads.
namespace {

bool MakeCloudsContext() {
    static const bool made = [] {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_Window* window = SDL_CreateWindow("zorvane bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window == nullptr || SDL_GL_CreateContext(window) == nullptr) return false;
        glewExperimental = GL_TRUE;
        if (glewInit() != GLEW_OK) return false;
        while (glGetError() != GL_NO_ERROR) {
        }
        return true;
    }();
    return made;
}

void BM_VolSmokeConstruction(benchmark::State& state) {
    if (!MakeCloudsContext()) return state.SkipWithError("no OpenGL context");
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
