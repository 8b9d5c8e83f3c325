#pragma once

#include <cstdint>
#include <vector>

// Textures that compute programs write into, owned by the effect that uses them.
struct ImageTextureSet {
    int32_t count = 0;
    std::vector<uint32_t> textures;
};

// A new RGBA 32-bit float texture (repeat, linear, no mipmaps, contents undefined), left bound to
// texture unit 0 and, for writing, to image unit 0.
uint32_t create_image_texture(int32_t width, int32_t height);
// Binds texture i of the set to image unit i for writing.
void bind_image_textures(const ImageTextureSet& set);
