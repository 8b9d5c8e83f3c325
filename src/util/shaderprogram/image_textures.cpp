/*
 * Makes float RGBA textures for compute programs to write into and binds them to image units,
 * texture i to unit i, at level 0, non-layered, write-only and in the RGBA32F format.
 */
#include "util/shaderprogram/image_textures.h"

#include <GL/glew.h>

#include <algorithm>

uint32_t create_image_texture(int32_t width, int32_t height) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // A null data pointer allocates the storage without filling it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    glBindImageTexture(0, id, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA32F);
    return id;
}

void bind_image_textures(const ImageTextureSet& set) {
    // The count never reaches past the ids the set holds.
    const int32_t count = std::min<int64_t>(set.count, static_cast<int64_t>(set.textures.size()));
    for (int32_t i = 0; i < count; ++i) {
        glBindImageTexture(static_cast<GLuint>(i), set.textures[static_cast<size_t>(i)], 0, GL_FALSE, 0, GL_WRITE_ONLY,
                           GL_RGBA32F);
    }
}
