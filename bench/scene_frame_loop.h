#pragma once

#include <benchmark/benchmark.h>

class Music;
class Scene;

// Times a scene's frames as the manager draws them, into an off-screen target of the given size:
// one untimed frame first (it makes the programs, shadow cubes and glow targets), then one frame
// per iteration, each finished before the next; the music's clock moves 16 ms a frame.
void time_scene_frames(benchmark::State& state, Scene& scene, Music& music, int width, int height);
