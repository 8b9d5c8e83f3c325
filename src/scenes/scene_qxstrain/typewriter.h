#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "scenes/scene_track_defaults.h"

// The typewriter of QXSTrain: greeting names typed line by line into an off-screen picture that
// the CRT's screen shows, and the laser, a radial blur of the glow picture over the frame.
namespace qxstrain {

// The tracks of the typewriter and the laser in registration order.
std::span<const TrackDefault> text_tracks();

// The names the typewriter greets, in their order.
std::vector<std::string> greeting_names();

// A line the typewriter shows: which greeting, and how many of its characters.
struct TypedLine {
    size_t greeting;
    size_t characters;
};

// The lines shown when typing has reached the progress-th character, counted over the lines from
// greeting start on. A start outside the list shows nothing.
std::vector<TypedLine> typed_lines(const std::vector<std::string>& greetings, int32_t start, int32_t progress);

// The radial blur's iteration count from its track: truncated, as an unsigned 32-bit count.
float laser_iterations(float track);

}  // namespace qxstrain
