/*
 * Rebuilds the floor's brightness each frame by adding onto the alpha of one colour per tile. The
 * alphas are cleared first, then the scroll wave, the drops and the spots each add on top, so an
 * alpha can pass 1. Drops and spots are found through their start beats, and both lists must be in
 * time order.
 */
#include "scenes/scene_discotiles/tile_lights.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace discotiles {

namespace {

constexpr float kQuarterTurn = 1.5707964f;
constexpr float kDropFade = 0.2f;
constexpr float kRingSpeed = 5.0f;
constexpr float kDiscSpeed = 8.0f;
constexpr float kSpotFade = 0.5f;
constexpr float kSpotReach = 15.0f;
// 1 / kSpotReach, so a spot's weight falls to 0 at its reach.
constexpr float kSpotFalloff = 0.06666667f;

float distance(float x0, float z0, float x1, float z1) {
    const float dx = x1 - x0;
    const float dz = z1 - z0;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

void clear_tile_alphas(std::span<glm::vec4> tiles) {
    for (glm::vec4& tile : tiles) tile.a = 0.0f;
}

void add_scroll(float beat, std::span<glm::vec4> tiles) {
    const float phase = beat * kQuarterTurn;
    // Tile k's phase is k radians, and each beat shifts it by a quarter turn, so the wave repeats
    // every four beats.
    for (size_t k = 0; k < tiles.size(); ++k) tiles[k].a += (std::sin(static_cast<float>(k) + phase) + 1.0f) * 0.5f;
}

void update_drops(std::span<const Drop> drops, float beat, bool outside, uint32_t side, std::span<glm::vec4> tiles) {
    // Five beats after its start a drop adds nothing, and the older ones lead the list: the walk
    // starts past them, so a long show costs no more per frame than its start.
    const auto fresh = std::partition_point(drops.begin(), drops.end(),
                                            [beat](const Drop& drop) { return (beat - drop.time) * kDropFade >= 1.0f; });
    for (uint32_t j = 0; j < side; ++j) {
        for (uint32_t i = 0; i < side; ++i) {
            float& alpha = tiles[static_cast<size_t>(side) * j + i].a;
            // Drops not yet started end the walk.
            for (auto drop = fresh; drop != drops.end() && drop->time <= beat; ++drop) {
                const float age = beat - drop->time;
                const float dist = distance(drop->x, drop->z, static_cast<float>(i), static_cast<float>(j));
                // v is positive only beyond the ring or inside the disc and small near its edge.
                // For example, inside at age 1 and distance 6, v is 2 and the tile gains 0.8 / 2 =
                // 0.4.
                const float v = outside ? dist - kRingSpeed * age : kDiscSpeed * age - dist;
                if (v > 0.0f) alpha += (1.0f - kDropFade * age) / v;
            }
        }
    }
}

void update_spots(std::span<Spot> spots, float beat, uint32_t side, std::span<glm::vec4> tiles) {
    size_t first = 0;
    size_t last = 0;
    for (size_t k = 0; k < spots.size(); ++k) {
        Spot& spot = spots[k];
        // The first future spot ends the walk and becomes last, with intensity 0.
        if (spot.time > beat) {
            spot.intensity = 0.0f;
            last = k;
            break;
        }
        spot.intensity = 1.0f - (beat - spot.time) * kSpotFade;
        // Faded spots lead the list, so first ends up just past the last one of them.
        if (spot.intensity <= 0.0f) first = k + 1;
    }
    // Once every spot has started the range is empty: last stays 0 and first is past it.
    if (spots.empty() || first > last) return;
    for (uint32_t j = 0; j < side; ++j) {
        for (uint32_t i = 0; i < side; ++i) {
            float& alpha = tiles[static_cast<size_t>(side) * j + i].a;
            // last is included, but its intensity of 0 adds nothing.
            for (size_t k = first; k <= last; ++k) {
                const Spot& spot = spots[k];
                const float d = distance(spot.x, spot.z, static_cast<float>(i), static_cast<float>(j));
                if (d > kSpotReach) continue;
                const float e = 1.0f - d * kSpotFalloff;
                // At d 7.5, e is 0.5, so the tile gains 0.125 x intensity.
                alpha += e * e * e * spot.intensity;
            }
        }
    }
}

}  // namespace discotiles
