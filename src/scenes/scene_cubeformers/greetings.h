#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "scenes/scene_glowblobs/greetz_layout.h"
#include "util/cubefont/cubefont.h"

namespace cubeformers {

// Invented group names in a fixed order, written only with the block font's letters, digits,
// hyphen and space.
std::vector<std::string> greetings();

// The greeting track values of one frame, each read once through track (name to value).
glowblobs::GreetzTracks read_greeting_tracks(const std::function<float(const std::string&)>& track);

// The layer and greeting counts the greeting cube lists were last sized for.
struct GreetingListCounts {
    int32_t layers = 0;
    int32_t count = 0;
};

// Resizes both lists to (height + 2) x (width + 2) x count x layers cubes (none when negative)
// when the stage's layer or greeting count differs from last, and remembers the new counts.
// Returns whether it resized. More than max_cubes ends the run: the draw could not take them.
bool size_greeting_lists(const glowblobs::GreetzStage& stage, const glowblobs::GreetzSize& size, size_t max_cubes,
                         GreetingListCounts& last, std::vector<glm::mat4>& transforms,
                         std::vector<glm::vec3>& emission_colors);

// One frame of the greetings: sizes the lists when the counts change, then writes the cubes of up
// to five greetings from the greeting number on, the lit letters of the current one glowing with
// glowCubes and the next one's with the fraction; then the whole block takes a half turn about
// the vertical axis. Returns false when no greeting is on stage.
bool write_greeting_cubes(const CubeFont& font, const std::vector<std::string>& names,
                          const glowblobs::GreetzSize& size, const glowblobs::GreetzTracks& tracks, size_t max_cubes,
                          GreetingListCounts& last, std::vector<glm::mat4>& transforms,
                          std::vector<glm::vec3>& emission_colors);

}  // namespace cubeformers
