#pragma once

struct ShapeLists;

// Fills the lists with the 24 corners of a box centred on the origin, four per face, each corner
// with its face's normal and tangent.
void build_box(ShapeLists& lists, float width, float height, float depth);
// Draws that box as six GL_QUADS faces; rebuilt and uploaded on every call.
void draw_box(float width, float height, float depth);
