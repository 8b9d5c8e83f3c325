#pragma once

#include <vector>

#include <glm/vec3.hpp>

struct ShapeLists;

// Appends the 24 corners (x, y, z each) of a box of the given size centred on the origin, four per
// face, faces in the order bottom, front, back, right, left, top: the corner order build_box uses.
void append_box_corners(std::vector<float>& positions, const glm::vec3& size);

// Fills the lists with the 24 corners of a box centred on the origin, four per face, each corner
// with its face's normal and tangent.
void build_box(ShapeLists& lists, float width, float height, float depth);
// Draws that box as six GL_QUADS faces; rebuilt and uploaded on every call.
void draw_box(float width, float height, float depth);
