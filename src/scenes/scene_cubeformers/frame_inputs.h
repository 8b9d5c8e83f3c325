#pragma once

#include <cstdint>
#include <vector>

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

}  // namespace cubeformers
