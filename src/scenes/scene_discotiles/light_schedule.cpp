/*
 * Builds the floor's drop and spot start lists once. The music's length in beats, capped, sets how
 * many starts there are, and each start takes a random point. Drops and spots draw from one
 * generator, so the order in which they are made changes both lists.
 */
#include "scenes/scene_discotiles/light_schedule.h"

#include <algorithm>
#include <cstddef>

#include <glm/vec2.hpp>

#include "system/os_linux/crt_random.h"

namespace discotiles {

namespace {

constexpr float kMargin = 15.0f;

// (x, z) of a source.
glm::vec2 draw_position(uint32_t side) {
    // At side 80 the span is 50, so points fall between 15 and 65.
    const float span = static_cast<float>(side) - 2.0f * kMargin;
    const float z = static_cast<float>(os::rand()) / static_cast<float>(os::kRandMax) * span + kMargin;
    const float x = static_cast<float>(os::rand()) / static_cast<float>(os::kRandMax) * span + kMargin;
    return {x, z};
}

template <typename Visit>
void for_each_start(double length_beats, float interval, Visit visit) {
    // Starts at 0, interval, 2 x interval, while below length: length 10 with interval 2 gives 0,
    // 2, 4, 6, 8; length 0 gives none.
    for (size_t k = 0; static_cast<double>(k) * interval < length_beats; ++k) visit(static_cast<float>(k) * interval);
}

}  // namespace

double schedule_length_beats(double length_seconds, double bpm) {
    // 120 seconds at 120 bpm gives 240 beats.
    return std::min(length_seconds, kMaxScheduleSeconds) * bpm / 60.0;
}

std::vector<Drop> make_drops(double length_beats, uint32_t side) {
    std::vector<Drop> drops;
    for_each_start(length_beats, kDropInterval, [&](float time) {
        const glm::vec2 p = draw_position(side);
        drops.push_back({time, p.x, p.y});
    });
    return drops;
}

std::vector<Spot> make_spots(double length_beats, uint32_t side) {
    std::vector<Spot> spots;
    for_each_start(length_beats, kSpotInterval, [&](float time) {
        const glm::vec2 p = draw_position(side);
        spots.push_back({time, p.x, p.y, 0.0f});
    });
    return spots;
}

}  // namespace discotiles
