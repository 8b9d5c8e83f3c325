#pragma once

// Draws the rectangle (x0, y0)..(x1, y1) as two triangles with positions at attribute location 0
// and texture coordinates (0, 0)..(1, 1) at location 2, through the current program.
void DrawQuad(float x0, float y0, float x1, float y1);
