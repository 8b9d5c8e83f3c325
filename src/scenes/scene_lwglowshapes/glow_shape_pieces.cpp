/*
 * Builds flat triangle lists of x, y, z floats for a square frame with a hole. Sides splits the
 * frame into four side bands of two triangles each and keeps each side's outer and inner edge.
 * append_frame emits only the bands. append_tube also extrudes both edges back by length into
 * walls. Append pushes each vertex and transforms it in place.
 */
#include "scenes/scene_lwglowshapes/glow_shape_pieces.h"

#include <array>

#include <glm/ext/matrix_transform.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "util/easydraw/transform_vec3.h"

namespace glowshapes {

namespace {

// The four values a corner coordinate takes: the outer edges at -S and S, the inner ones at
// B - S and S - B.
struct Edges {
    float outer_low;
    float outer_high;
    float inner_low;
    float inner_high;

    // With size 1 and border 0.2, the outer edges sit at -1 and 1 and the inner edges at -0.8 and
    // 0.8.
    Edges(float size, float border)
        : outer_low(-size), outer_high(size), inner_low(border - size), inner_high(size - border) {}
};

struct Side {
    std::array<glm::vec2, 6> band;
    std::array<glm::vec2, 2> outer_wall;
    std::array<glm::vec2, 2> inner_wall;
};

// The bands are trapezoids that meet along the corner diagonals, such as outer_ll to inner_ll, so
// the frame has neither gaps nor overlaps.
std::array<Side, 4> Sides(float size, float border) {
    const Edges e(size, border);
    const glm::vec2 outer_ll(e.outer_low, e.outer_low);
    const glm::vec2 outer_lr(e.outer_high, e.outer_low);
    const glm::vec2 outer_ur(e.outer_high, e.outer_high);
    const glm::vec2 outer_ul(e.outer_low, e.outer_high);
    const glm::vec2 inner_ll(e.inner_low, e.inner_low);
    const glm::vec2 inner_lr(e.inner_high, e.inner_low);
    const glm::vec2 inner_ur(e.inner_high, e.inner_high);
    const glm::vec2 inner_ul(e.inner_low, e.inner_high);
    return {{
        {{outer_ll, inner_ul, outer_ul, outer_ll, inner_ll, inner_ul}, {outer_ll, outer_ul}, {inner_ll, inner_ul}},
        {{outer_ll, outer_lr, inner_lr, outer_ll, inner_lr, inner_ll}, {outer_ll, outer_lr}, {inner_ll, inner_lr}},
        {{outer_lr, outer_ur, inner_ur, outer_lr, inner_ur, inner_lr}, {outer_lr, outer_ur}, {inner_lr, inner_ur}},
        {{outer_ul, inner_ur, outer_ur, outer_ul, inner_ul, inner_ur}, {outer_ul, outer_ur}, {inner_ul, inner_ur}},
    }};
}

void Append(std::vector<float>& positions, const glm::mat4& m, const glm::vec2& corner, float z) {
    // The vertex's starting index tells transform_vec3 where the new vertex begins.
    const size_t index = positions.size();
    positions.insert(positions.end(), {corner.x, corner.y, z});
    transform_vec3(m, positions, index);
}

// Triangles (E0, E1, E1') and (E0, E1', E0'), the primed corners at z = -length.
void AppendWall(std::vector<float>& positions, const glm::mat4& m, const std::array<glm::vec2, 2>& edge,
                float length) {
    Append(positions, m, edge[0], 0.0f);
    Append(positions, m, edge[1], 0.0f);
    Append(positions, m, edge[1], -length);
    Append(positions, m, edge[0], 0.0f);
    Append(positions, m, edge[1], -length);
    Append(positions, m, edge[0], -length);
}

}  // namespace

// Appends 4 sides × 6 vertices = 24 vertices, which is 72 floats, at z = 0 in m's space.
void append_frame(std::vector<float>& positions, const glm::mat4& m, float size, float border) {
    for (const Side& side : Sides(size, border)) {
        for (const glm::vec2& corner : side.band) Append(positions, m, corner, 0.0f);
    }
}

void append_tube(std::vector<float>& positions, float size, float border, float length) {
    // The tube stays at the centre whatever element it belongs to.
    const glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, length));
    for (const Side& side : Sides(size, border)) {
        for (const glm::vec2& corner : side.band) Append(positions, m, corner, 0.0f);
        // Each side adds 6 band vertices and 12 wall vertices, 72 vertices in all.
        AppendWall(positions, m, side.outer_wall, length);
        AppendWall(positions, m, side.inner_wall, length);
    }
}

}  // namespace glowshapes
