#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <GL/glew.h>

#include "bench_gl_context.h"
#include "bench_runs.h"
#include "scenes/scene_hypnotunnel/hypnotunnel_program.h"
#include "scenes/scene_hypnotunnel/hypnotunnel_tracks.h"
#include "scenes/scene_hypnotunnel/scene_hypnotunnel.h"
#include "util/data/data.h"
#include "util/easydraw/easydraw.h"
#include "util/fbo/fbo.h"
#include "util/shaderprogram/shaderprogram.h"

// The tunnel's program over the picture a 1280 x 720 window letterboxes to at 21:9, with the
// tracks at their defaults and the time running: its cost per frame and per pixel, into a target
// without and with the scene buffers' 4 samples (the argument). "pixel_time" is the wall time per
// pixel in seconds (2.5n reads 2.5 ns). Run under Xvfb; LP_NUM_THREADS sets llvmpipe's threads.
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 548;

void BM_HypnoTunnelFrame(benchmark::State& state) {
    if (!make_bench_gl_context()) return state.SkipWithError("no OpenGL context");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(ZORVANE_SOURCE_DIR);
    datafile_mode = 0;
    datafile_init_finished = true;
    {
        ShaderProgram program(HypnoTunnel::kVertexFile, HypnoTunnel::kFragmentFile);
        FBO target(kWidth, kHeight, FBOType::Rgba8NoMipmap, static_cast<int32_t>(state.range(0)));
        target.Bind(true);
        glDisable(GL_DEPTH_TEST);
        program.Bind();
        hypnotunnel::HypnoUniforms uniforms = hypnotunnel::read_hypno_uniforms([](const std::string& name) {
            for (const TrackDefault& track : hypnotunnel::hypnotunnel_tracks()) {
                if (name == track.name) return track.value;
            }
            return 0.0f;
        });
        const glm::vec2 resolution(static_cast<float>(kWidth), static_cast<float>(kHeight));
        // The first frame compiles the driver's variant of the program; the timed ones only draw.
        hypnotunnel::set_hypno_uniforms(program, resolution, uniforms);
        draw_fullscreen_quad();
        glFinish();
        for (auto _ : state) {
            uniforms.time += 0.02f;
            hypnotunnel::set_hypno_uniforms(program, resolution, uniforms);
            draw_fullscreen_quad();
            glFinish();
        }
        target.Unbind();
        if (glGetError() != GL_NO_ERROR) state.SkipWithError("GL error while drawing");
    }
    std::filesystem::current_path(previous);
    state.counters["pixel_time"] = benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kHeight,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HypnoTunnelFrame)
    ->Arg(0)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(bench_runs<BenchRuns{.repetitions = 3}>);

}  // namespace
