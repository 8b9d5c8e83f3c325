#pragma once

#include <string_view>

#include <GL/glew.h>

// The anisotropy a mipmapped texture filters with on a renderer: the driver's largest, except
// where the driver's anisotropic filter has no bound on its cost. Mesa's llvmpipe walks every texel
// under a pixel's footprint, so a surface seen exactly edge-on makes one pixel sample millions of
// texels and the frame never ends; there textures filter trilinearly.
float anisotropy_for_renderer(std::string_view renderer, float driver_largest);

// Sets that anisotropy on the texture bound to the target (GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP) of
// the active unit; does nothing where the driver has no anisotropic filtering.
void apply_texture_anisotropy(GLenum target);
