#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include <GL/glew.h>

// How the pixels of a texture with a given internal format go to the driver.
struct TextureUpload {
    // The pixel format of the data: the texture's own, its integer form for an integer texture, or
    // GL_DEPTH_COMPONENT for a depth texture.
    GLenum pixelFormat;
    GLenum type;
    bool depth;
};

// The upload of an internal format Texture knows (1 to 4, GL_RGB8, GL_RGBA8, GL_R32UI, GL_RGBA8UI,
// the 16- and 32-bit float RGB/RGBA formats and the depth formats); nothing for any other.
std::optional<TextureUpload> texture_upload_for(GLenum internal_format, GLenum format);

// The integer pixel format that carries the same channels (GL_RGBA gives GL_RGBA_INTEGER);
// integer formats and formats without one come back unchanged.
GLenum integer_pixel_format(GLenum format);

// Bytes of one pixel in that pixel format and type; 0 when the pair is not one Texture uploads.
size_t texture_pixel_bytes(GLenum pixel_format, GLenum type);

// Whether the driver builds mip chains through the GL_GENERATE_MIPMAP flag: only a vendor string
// with "ati " in exactly that spelling.
bool uses_generate_mipmap_flag(std::string_view vendor);
