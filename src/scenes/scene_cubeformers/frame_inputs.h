#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "scenes/show_value_spans.h"

namespace cubeformers {

// The sub-scene a "subScene" value selects: rounded half up, then truncated toward zero. A value
// that rounds outside 0..2 ends the run.
int32_t sub_scene_index(float sub_scene);

// The first two values of the note track; fewer than two end the run.
struct NotePair {
    float note0 = 0.0f;
    float note1 = 0.0f;
};
NotePair first_two_notes(const std::vector<float>& note_values);

// Per sub-scene, whether the show draws it without shadows ([0]) and with them ([1]).
using SubSceneLooks = std::array<std::array<bool, 2>, 3>;
// From the spans of "subScene" and "shadows" (in that order) on each stretch of the show; every
// look without them.
SubSceneLooks shown_looks(const std::optional<std::vector<std::vector<ValueSpan>>>& stretches);

}  // namespace cubeformers
