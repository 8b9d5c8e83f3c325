/*
 * Decides how a texture's pixels go to the driver for each internal format it accepts, and how
 * many bytes one such pixel takes. texture_upload_for picks the pixel format, type and depth flag,
 * turning the caller's format into its integer form through integer_pixel_format for integer
 * textures. texture_pixel_bytes sizes exactly the format and type pairs those uploads can produce
 * and gives 0 for the rest.
 */
#include "util/texture/texture_format.h"

std::optional<TextureUpload> texture_upload_for(GLenum internal_format, GLenum format) {
    switch (internal_format) {
        case 1:
        case 2:
        case 3:
        case 4:
        case GL_RGB8:
        case GL_RGBA8:
            return TextureUpload{format, GL_UNSIGNED_BYTE, false};
        // An integer texture refuses normalised pixel formats.
        case GL_R32UI:
        case GL_RGBA8UI:
            // For example GL_RGBA becomes GL_RGBA_INTEGER; a format with no integer form passes
            // through unchanged.
            return TextureUpload{integer_pixel_format(format), GL_UNSIGNED_BYTE, false};
        case GL_RGBA32F:
        case GL_RGB32F:
        case GL_RGBA16F:
        case GL_RGB16F:
            return TextureUpload{format, GL_FLOAT, false};
        case GL_DEPTH_COMPONENT:
        case GL_DEPTH_COMPONENT16:
        case GL_DEPTH_COMPONENT24:
        case GL_DEPTH_COMPONENT32:
        case GL_DEPTH_COMPONENT32F:
            // Every depth format uploads as GL_DEPTH_COMPONENT floats, whatever format the caller
            // passed.
            return TextureUpload{GL_DEPTH_COMPONENT, GL_FLOAT, true};
        default:
            return std::nullopt;
    }
}

GLenum integer_pixel_format(GLenum format) {
    switch (format) {
        case GL_RED:
            return GL_RED_INTEGER;
        case GL_RG:
            return GL_RG_INTEGER;
        case GL_RGB:
            return GL_RGB_INTEGER;
        case GL_BGR:
            return GL_BGR_INTEGER;
        case GL_RGBA:
            return GL_RGBA_INTEGER;
        case GL_BGRA:
            return GL_BGRA_INTEGER;
        default:
            return format;
    }
}

// Channel count times channel size: GL_RGBA with GL_FLOAT gives 4 * 4 = 16 bytes, and
// GL_RGB_INTEGER with GL_UNSIGNED_BYTE gives 3.
size_t texture_pixel_bytes(GLenum pixel_format, GLenum type) {
    size_t channels = 0;
    switch (pixel_format) {
        case GL_RED:
        case GL_RED_INTEGER:
        case GL_DEPTH_COMPONENT:
            channels = 1;
            break;
        case GL_RG:
        case GL_RG_INTEGER:
            channels = 2;
            break;
        case GL_RGB:
        case GL_BGR:
        case GL_RGB_INTEGER:
        case GL_BGR_INTEGER:
            channels = 3;
            break;
        case GL_RGBA:
        case GL_BGRA:
        case GL_RGBA_INTEGER:
        case GL_BGRA_INTEGER:
            channels = 4;
            break;
        default:
            return 0;
    }
    switch (type) {
        case GL_UNSIGNED_BYTE:
            return channels;
        case GL_FLOAT:
            return channels * sizeof(float);
        default:
            return 0;
    }
}

// The search is case-sensitive, so a vendor string with only an upper-case "ATI" does not match.
bool uses_generate_mipmap_flag(std::string_view vendor) { return vendor.find("ati ") != std::string_view::npos; }
