#pragma once

#include <glm/mat4x4.hpp>

// The orthographic projection that maps the square (0, 0)..(1, 1) onto the whole viewport.
glm::mat4 unit_square_projection();

// Bind the shared textured program ("DefaultTexture2DShader", or the one that multiplies the colour
// by the alpha, "DefaultTexture2DMultiplyAlphaShader"), built on first use, with the unit-square
// projection and the texture on unit 0. Positions go at location 0, texture coordinates at 2.
void bind_default_texture2d_shader();
void bind_default_texture2d_multiply_alpha_shader();
