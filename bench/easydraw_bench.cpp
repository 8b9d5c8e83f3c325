/*
 * Compares streaming vertices and textures through the engine's helpers with the same work done in
 * bare OpenGL, in the shared hidden context. Both stream benchmarks draw the same points with one
 * static point program into a 64 x 64 target. The first uploads through EasyDrawCustom each frame;
 * the second uses a vertex array whose layout is set once. The texture pair times replacing a
 * picture's pixels against building a new texture from them.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <GL/glew.h>

#include "bench_gl_context.h"

#include "util/easydraw/easydrawcustom.h"
#include "util/fbo/fbo.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/vertex_attrib.h"
#include "util/texture/texture.h"

// Streams and textures need a context: a hidden window's, made once (run under Xvfb without a
// display). Every iteration ends with glFinish so that the driver's work is inside the time.
namespace {

// Points that land in a 64 x 64 target, three floats each.
std::vector<float> PointStream(int64_t points) {
    std::vector<float> floats(static_cast<size_t>(points) * 3);
    // Values run from -1 (at i = 0) to 96 / 48.5 - 1, about 0.98, so every point is inside clip
    // space and lands in the target.
    for (size_t i = 0; i < floats.size(); ++i) floats[i] = static_cast<float>(i % 97) / 48.5f - 1.0f;
    return floats;
}

ShaderProgram& PointProgram() {
    // Built on first use and kept, so it is made once in the shared context and reused by later
    // benchmarks.
    static ShaderProgram program([] {
        auto c = std::make_shared<ShaderConstructor>("BenchPoints", 420);
        c->AddPiece(VertexGlobals, 1, "layout (location = {VertexAttribPosition}) in vec3 Position;");
        c->AddPiece(VertexBody, 1, "\tgl_Position = vec4(Position, 1.0);");
        c->AddPiece(FragmentGlobals, 1, "out vec4 FragColor;");
        c->AddPiece(FragmentBody, 1, "\tFragColor = vec4(1.0);");
        return c;
    }());
    return program;
}

// One frame of a hand-made stream: the whole stream uploaded again, then drawn.
void BM_EasyDrawCustomStream(benchmark::State& state) {
    if (!make_bench_gl_context()) return state.SkipWithError("no OpenGL context");
    const std::vector<float> floats = PointStream(state.range(0));
    FBO target(64, 64, FBOType::Rgba8NoMipmap, 0);
    target.Bind(true);
    PointProgram().Bind();
    EasyDrawCustom draw;
    const auto count = static_cast<unsigned>(floats.size());
    for (auto _ : state) {
        // The whole stream is handed over again in each iteration, so the upload is part of every
        // frame's time.
        draw.SetAttribute(VertexAttribPosition, 3, count, floats.data(), 0);
        draw.Draw(GL_POINTS);
        glFinish();
    }
    target.Unbind();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(floats.size() * sizeof(float)));
}
BENCHMARK(BM_EasyDrawCustomStream)->Arg(1 << 12)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// The same frame with bare GL calls and a layout set once: what EasyDrawCustom adds.
void BM_BareGlStream(benchmark::State& state) {
    if (!make_bench_gl_context()) return state.SkipWithError("no OpenGL context");
    const std::vector<float> floats = PointStream(state.range(0));
    FBO target(64, 64, FBOType::Rgba8NoMipmap, 0);
    target.Bind(true);
    PointProgram().Bind();
    // The vertex array and its attribute layout are made once here, outside the timed loop,
    // leaving only the upload and the draw inside it.
    GLuint vao = 0;
    GLuint buffer = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &buffer);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(VertexAttribPosition);
    glVertexAttribPointer(VertexAttribPosition, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    const auto bytes = static_cast<GLsizeiptr>(floats.size() * sizeof(float));
    for (auto _ : state) {
        // Replaces the buffer's whole store with the stream in each iteration.
        glBufferData(GL_ARRAY_BUFFER, bytes, floats.data(), GL_DYNAMIC_DRAW);
        glBindVertexArray(vao);
        // Three floats per point, so the point count is a third of the float count.
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(floats.size() / 3));
        glBindVertexArray(0);
        glFinish();
    }
    // Unbound and deleted so that later benchmarks in the same context start without them.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vao);
    target.Unbind();
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_BareGlStream)->Arg(1 << 12)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// A 32-bit picture replaced every frame (the ASCII renderer's way), and one made from raw pixels.
void BM_TextureUpdate(benchmark::State& state) {
    if (!make_bench_gl_context()) return state.SkipWithError("no OpenGL context");
    const auto side = static_cast<int>(state.range(0));
    // Four bytes per pixel: a side of 256 gives 262,144 bytes, and a side of 1024 gives 4,194,304.
    const std::vector<uint8_t> pixels(static_cast<size_t>(side) * static_cast<size_t>(side) * 4, 0x80);
    Texture texture("bench", pixels, 4, side, side, false, false, GL_LINEAR, GL_LINEAR);
    for (auto _ : state) {
        // The texture is made once, so only the replacement of its pixels is timed.
        texture.Update(pixels);
        glFinish();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_TextureUpdate)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_TextureFromRawPixels(benchmark::State& state) {
    if (!make_bench_gl_context()) return state.SkipWithError("no OpenGL context");
    const auto side = static_cast<int>(state.range(0));
    const std::vector<uint8_t> pixels(static_cast<size_t>(side) * static_cast<size_t>(side) * 4, 0x80);
    for (auto _ : state) {
        // Made and destroyed in each iteration; its two boolean arguments differ from those in the
        // update case.
        Texture texture("bench", pixels, 4, side, side, true, true, GL_LINEAR, GL_LINEAR);
        glFinish();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_TextureFromRawPixels)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
