#pragma once

#include <cstdint>
#include <span>

#include <glm/vec4.hpp>

// The brightness of the disco floor's tiles: the alpha of one colour per tile, tile k = side x row +
// column, rebuilt every frame from the sources below. Only the alphas are written.
namespace discotiles {

// A ripple starting at a beat from a point in tile units.
struct Drop {
    float time;
    float x;
    float z;
};

// A soft light flashing at a beat on a point in tile units; its intensity is the frame's.
struct Spot {
    float time;
    float x;
    float z;
    float intensity;
};

// Every alpha to 0, red, green and blue kept.
void clear_tile_alphas(std::span<glm::vec4> tiles);

// Tile k gains (sin(k + beat x pi / 2) + 1) / 2: a wave running along the tile order.
void add_scroll(float beat, std::span<glm::vec4> tiles);

// The drops of the last five beats, each fading as it ages. Outside: lit just outside a circle that
// grows by 5 tiles a beat. Inside: lit within a disc that grows by 8 tiles a beat, brightest at
// its rim. drops are in time order.
void update_drops(std::span<const Drop> drops, float beat, bool outside, uint32_t side, std::span<glm::vec4> tiles);

// Rewrites every spot's intensity up to the first future one (1 at its beat, 0 two beats later,
// 0 while still to come), then adds each live spot to the tiles within 15 of it with weight
// (1 - d / 15) cubed. spots are in time order.
void update_spots(std::span<Spot> spots, float beat, uint32_t side, std::span<glm::vec4> tiles);

}  // namespace discotiles
