#pragma once

#include <cstdint>
#include <vector>

#include "scenes/scene_discotiles/tile_lights.h"

// When and where the floor's drops and spots start, made once for the whole show.
namespace discotiles {

// The schedules cover at most this much of the music. No production's music comes near it, while
// the silent clock (almost 28 hours) would ask for millions of sources.
inline constexpr double kMaxScheduleSeconds = 3600.0;

inline constexpr float kDropInterval = 2.0f;
inline constexpr float kSpotInterval = 0.25f;

// The music's length in beats at the tempo (no beat offset), capped as above.
double schedule_length_beats(double length_seconds, double bpm);

// One source every interval beats from 0 while before length_beats, each at a point drawn from the
// run-time generator: z from the first draw, x from the second, both between 15 and side - 15.
// Drops and spots draw in that order when made in that order.
std::vector<Drop> make_drops(double length_beats, uint32_t side);
std::vector<Spot> make_spots(double length_beats, uint32_t side);

}  // namespace discotiles
