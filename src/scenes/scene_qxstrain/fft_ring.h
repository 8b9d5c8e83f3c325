#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "scenes/scene_track_defaults.h"

// The spectrogram act of QXSTrain: each row one spectrum, each column one band on a logarithmic
// scale, a band's loudness a stack of boxes running from a low to a high colour.
namespace qxstrain {

// The act's tracks in registration order.
std::span<const TrackDefault> fft_ring_tracks();

// Band j of bands ends at bin 2^(10 j / (bands - 1)), or one bin past the previous band when
// that is further, never past bin 1024; the last band ends at 1024. One bin-end per band.
std::vector<int32_t> fft_band_ends(int32_t bands);

// A band's height from the sum of its n bins: damped by the bin count, lifted, capped.
float fft_band_value(float sum, int32_t n, float scale, float gain, float row_factor, float ceiling);

// Boxes in a band's stack: one for each spacing the value and the extra height reach, at least
// one. A spacing that is not positive stacks no further than the first box.
int32_t fft_stack_height(float value, float spacing, float sensitivity);

// Colours in hue, saturation, lightness, each 0 to 1.
struct FftColours {
    glm::vec3 low;
    glm::vec3 high;
    float base_lightness;
    // Boxes over which the low colour turns into the high one.
    float range;
};
// The colour of box s of a stack: the bottom box in the low hue at the base lightness, the
// others blending from the low to the high colour. A range that is not positive jumps to high.
glm::vec3 fft_box_colour(int32_t s, const FftColours& colours);

// A box of side box at (x, y, z) in box units: the position is scaled with the box.
glm::mat4 fft_box_transform(float box, float x, float y, float z);

}  // namespace qxstrain
