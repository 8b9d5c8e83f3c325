#pragma once

#include <array>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "scenes/scene_track_defaults.h"

// The two acts of QXSTrain built in code: a row of recycling bins along z, and a column of flat
// picture sprites, each at its own height spinning about x at its own speed with the beat.
namespace qxstrain {

// The pictures of the sprite field; sprite i shows picture i mod 4.
inline constexpr std::array<const char*, 4> kSpriteImages{
    "data/scenes/qxs20/marten/rastafield/giraff.png", "data/scenes/qxs20/marten/rastafield/pipe.png",
    "data/scenes/qxs20/marten/rastafield/pot.png", "data/scenes/qxs20/marten/rastafield/stjerne.png"};

// Each act's tracks in registration order.
std::span<const TrackDefault> recycling_tracks();
std::span<const TrackDefault> sprite_field_tracks();

// One matrix per bin, the first at (x, 0, z), each next one distance further along z. The count is
// compared as a float: a fractional count adds one more bin.
std::vector<glm::mat4> recycling_instances(float x, float z, float count, float distance);

// The three slabs of the bin's rim: two thin side walls and the lid across their tops.
std::array<glm::mat4, 3> recycling_rim_instances();

// Stands the flat sprite plane up, facing along x, so that a turn about x spins it in place.
glm::mat4 sprite_plane_transform();

struct SpriteSpin {
    // Above the field's base.
    double height;
    // Radians per beat.
    double speed;
};

// The heights and spin speeds of the first count sprites, the same on every call: a fixed
// pseudo-random sequence folded into [0, range) and (-speed_limit, speed_limit) by their signs. A
// range or limit of 0 leaves every sprite at the base or unturned.
std::vector<SpriteSpin> sprite_spins(int64_t count, double range, double speed_limit);

struct SpriteField {
    glm::vec3 base;
    // Truncated; none below 1.
    float count;
    float range;
    float speed_limit;
};

// Each sprite's matrix at the beat, handed to the picture it shows: sprite i joins list i mod 4.
std::array<std::vector<glm::mat4>, 4> sprite_instances(const SpriteField& field, double beat);

}  // namespace qxstrain
