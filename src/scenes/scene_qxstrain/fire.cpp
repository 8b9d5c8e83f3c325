/*
 * Holds the fire act's track defaults and its maths: a four-stop palette that maps heat to colour
 * and emission, the position of each heat cell's cube, and the sway of the ASCII picture's window
 * over its sprite.
 */
#include "scenes/scene_qxstrain/fire.h"

#include <cmath>

namespace qxstrain {

namespace {

constexpr std::array<TrackDefault, 15> kFireTracks{{
    {"fireEnable", 1.0f},
    {"fireDecay", 0.1f},
    {"fireDecayTarget", 0.25f},
    {"fireDecaySpeed", 0.2f},
    {"fireScale", 1.5f},
    {"fireSpacing", 2.1f},
    {"fireSpread", 1.0f},
    {"fireSpreadXMul", 2.0f},
    {"fireBurn", 1.0f},
    {"fireLean", -2.0f},
    {"fireX", 0.0f},
    {"fireY", 0.0f},
    {"fireZ", 0.0f},
    {"asciiFullScreen", 0.0f},
    {"asciiScene", 0.0f},
}};

struct FireStop {
    float position;
    FireColour colour;
};

// Stops run from hottest to coldest, and fire_palette's search relies on that falling order.
constexpr std::array<FireStop, 4> kFireStops{{
    {1.0f, {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}}},
    {0.4f, {{1.0f, 1.0f, 0.0f, 1.0f}, {0.7f, 0.7f, 0.0f}}},
    {0.05f, {{1.0f, 0.0f, 0.0f, 1.0f}, {0.3f, 0.0f, 0.0f}}},
    {0.0f, {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}}},
}};

}  // namespace

std::span<const TrackDefault> fire_tracks() { return kFireTracks; }

FireColour fire_palette(float x) {
    // The last stop is taken before any blend towards it: below 0.05 the fire is black.
    for (size_t i = 0; i + 1 < kFireStops.size(); ++i) {
        const FireStop& stop = kFireStops[i];
        // An exact stop returns its colour unblended.
        if (x == stop.position) return stop.colour;
        // Blends with the stop above: x = 0.7 meets stop 0.4 with t = 0.3 / 0.6 = 0.5, giving
        // colour (1, 1, 0.5, 1) and emission (0.85, 0.85, 0.5).
        if (x > stop.position && i > 0) {
            const FireStop& above = kFireStops[i - 1];
            const float t = (x - stop.position) / (above.position - stop.position);
            return {t * above.colour.colour + (1.0f - t) * stop.colour.colour,
                    t * above.colour.emission + (1.0f - t) * stop.colour.emission};
        }
    }
    // Reached for x below 0.05, and for NaN, whose comparisons all fail: the last stop, black.
    return kFireStops.back().colour;
}

glm::vec3 fire_cell_position(int32_t c, int32_t h, float k, const FireLayout& layout) {
    // (1 - k)^4 is 1 for cold cells and falls off fast: k = 0.5 gives 0.0625, so mainly the
    // coolest cells move.
    const float cool = std::pow(1.0f - k, 4.0f);
    const auto height = static_cast<float>(h);
    // Column 40 lands at x = 0 before the offset; the sideways spread grows with height as well as
    // with coolness.
    return {(cool * layout.spread * height * layout.spread_x + layout.spacing) * static_cast<float>(c - 40) +
                layout.offset.x,
            height * layout.spacing + layout.offset.y + cool * layout.spread * height - 1.0f,
            cool * layout.lean * height + layout.offset.z};
}

std::array<int32_t, 2> sprite_window(double beat) {
    // sin + 1 and cos + 1 run 0 to 2, so x spans 0..220 and y spans 0..30 before truncation.
    return {static_cast<int32_t>((std::sin(beat * 0.5) + 1.0) * 110.0),
            static_cast<int32_t>((std::cos(beat * 0.704225373395827) + 1.0) * 15.0)};
}

}  // namespace qxstrain
