#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

namespace glowshapes {

struct RampColour {
    glm::vec3 rgb;
    float alpha;
};

// Appends a colour (r, g, b, a) for every vertex of the piece whose positions run from vertex first
// to the end of the list: bottom at its lowest y, top at its highest, in between by height. A
// piece with no height at all takes the top colour throughout.
void append_piece_colours(std::vector<float>& colours, const std::vector<float>& positions, size_t first,
                          const RampColour& top, const RampColour& bottom);

}  // namespace glowshapes
