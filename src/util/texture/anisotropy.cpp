/*
 * Chooses the anisotropy through anisotropy_for_renderer and sets it on the bound texture.
 * apply_texture_anisotropy reads the driver's limit and the renderer string, treating a null
 * string as empty, before the parameter call.
 */
#include "util/texture/anisotropy.h"

float anisotropy_for_renderer(std::string_view renderer, float driver_largest) {
    if (renderer.find("llvmpipe") != std::string_view::npos) return 1.0f;
    return driver_largest;
}

void apply_texture_anisotropy(GLenum target) {
    // Without the extension neither the limit nor the parameter exists.
    if (!GLEW_EXT_texture_filter_anisotropic) return;
    GLfloat largest = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                    anisotropy_for_renderer(renderer != nullptr ? renderer : "", largest));
}
