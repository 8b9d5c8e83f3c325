/*
 * Colours one piece by height, one colour per vertex. A first pass finds the piece's lowest and
 * highest y, and a second pass mixes the two ramp colours by each vertex's share of that range.
 */
#include "scenes/scene_lwglowshapes/piece_colour_ramp.h"

#include <algorithm>

namespace glowshapes {

void append_piece_colours(std::vector<float>& colours, const std::vector<float>& positions, size_t first,
                          const RampColour& top, const RampColour& bottom) {
    float lowest = 99999.0f;
    float highest = -99999.0f;
    for (size_t i = first * 3 + 1; i < positions.size(); i += 3) {
        lowest = std::min(lowest, positions[i]);
        highest = std::max(highest, positions[i]);
    }
    // Written so that a range of zero (or none that compares) never divides.
    const bool flat = !(highest > lowest);
    for (size_t i = first * 3 + 1; i < positions.size(); i += 3) {
        // Example: with y running from -1 to 3, a vertex at y 1 gets k 0.5, an even mix.
        const float k = flat ? 1.0f : (positions[i] - lowest) / (highest - lowest);
        const glm::vec3 rgb = k * top.rgb + (1.0f - k) * bottom.rgb;
        colours.insert(colours.end(), {rgb.r, rgb.g, rgb.b, k * top.alpha + (1.0f - k) * bottom.alpha});
    }
}

}  // namespace glowshapes
