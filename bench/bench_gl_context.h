#pragma once

// Width and height of the benchmarks' hidden window.
inline constexpr int kBenchWindowWidth = 1280;
inline constexpr int kBenchWindowHeight = 720;

// One hidden window with an OpenGL 4.5 compatibility context (24-bit depth), made by the first GL
// benchmark that asks and current for every later one: programs the engine keeps in statics stay
// valid from one benchmark to the next. False when no display or context can be had.
bool make_bench_gl_context();
