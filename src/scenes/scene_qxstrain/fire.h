#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "scenes/scene_track_defaults.h"

// The ASCII picture and the fire of QXSTrain: the 80 x 50 heat field of the ASCII fire stands in
// 3D as glowing cubes, the hot cells on a grid, the cool ones spread, lifted and leaning.
namespace qxstrain {

// The tracks of the ASCII picture and the 3D fire in registration order.
std::span<const TrackDefault> fire_tracks();

struct FireColour {
    glm::vec4 colour;
    glm::vec3 emission;
};

// Black, red, yellow, white as x rises from 0.05 to 1; every x below 0.05 is black.
FireColour fire_palette(float x);

// What the fire tracks make of the cell grid, in units of one cube.
struct FireLayout {
    // Cell spacing.
    float spacing;
    // How far cool cells spread, rise and lean.
    float spread;
    // Sideways spread, already multiplied by spread.
    float spread_x;
    float lean;
    glm::vec3 offset;
};

// Where the cube of the cell in column c, h rows above the bottom, stands, for a heat of k (0 to
// 1): hot cells on the grid centred on column 40, cooler ones moved by (1 - k)^4.
glm::vec3 fire_cell_position(int32_t c, int32_t h, float k, const FireLayout& layout);

// The top-left sprite pixel of the 80 x 50 window the ASCII picture shows at the beat: it sways
// over x 0..220 and y 0..30, inside the 300 x 80 sprite.
std::array<int32_t, 2> sprite_window(double beat);

}  // namespace qxstrain
