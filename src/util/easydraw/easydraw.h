#pragma once

// The two 2D quads everything flat is drawn with, through the caller's program, matrices and state.
// Positions go to VertexAttribPosition, texture coordinates (0, 0)..(1, 1) to VertexAttribTexCoord1;
// texture coordinate (0, 0) sits at the first corner, (x, y).

// The square (-1, -1)..(1, 1).
void draw_fullscreen_quad();
// The rectangle (x, y)..(x + w, y + h).
void draw_rect(float x, float y, float w, float h);
