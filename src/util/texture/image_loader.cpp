/*
 * Decodes image assets with stb_image into a Texture, keeping the file's own channel count.
 * load_image_file reads the bytes through DataFile and hands them to load_image_from_memory. That
 * function exits on anything it cannot take: more than INT_MAX bytes, 16-bit data, a failed
 * decode, or a channel count other than 3 or 4.
 */
#include "util/texture/image_loader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "util/data/data.h"
#include "util/exit/exit.h"
#include "util/log/log.h"
#include "util/texture/texture.h"

bool load_image_file(Texture& texture, const std::string& file_name, bool flip) {
    const std::vector<char> bytes = DataFile::GetFile(file_name, "rb", false);
    return load_image_from_memory(texture, file_name,
                                  {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, flip);
}

bool load_image_from_memory(Texture& texture, const std::string& name, std::span<const unsigned char> bytes,
                            bool flip) {
    // The decoder counts bytes in an int.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        ExitMsgFmt(__FILE__, __LINE__, "Failed to load image {}\nFailure reason: {}", name, "File too large");
    }
    const int length = static_cast<int>(bytes.size());
    if (stbi_is_16_bit_from_memory(bytes.data(), length) != 0) {
        ExitMsg(__FILE__, __LINE__, "HDR 16 bit image not supported yet");
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // A channel request of 0 keeps the file's channels, and the deleter frees the decoded pixels
    // when the function returns.
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 0), stbi_image_free);
    if (!pixels) {
        ExitMsgFmt(__FILE__, __LINE__, "Failed to load image {}\nFailure reason: {}", name, stbi_failure_reason());
    }
    switch (channels) {
        case 3:
            texture.bpp = 24;
            texture.format = GL_RGB;
            texture.internalFormat = GL_RGB8;
            break;
        case 4:
            texture.bpp = 32;
            texture.format = GL_RGBA;
            texture.internalFormat = GL_RGBA8;
            break;
        default:
            ExitMsgFmt(__FILE__, __LINE__, "Unexpected number of channels ({}) in file {}", channels, name);
    }
    texture.width = width;
    texture.height = height;
    // The size_t products keep width x channels x height from overflowing int.
    const size_t row_bytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    const auto rows = static_cast<size_t>(height);
    texture.imageData.resize(row_bytes * rows);
    for (size_t i = 0; i < rows; ++i) {
        // With flip, a 3-row image copies source rows 2, 1 and 0 into rows 0, 1 and 2.
        const size_t source_row = flip ? rows - 1 - i : i;
        std::memcpy(texture.imageData.data() + i * row_bytes, pixels.get() + source_row * row_bytes, row_bytes);
    }
    LogVerbose("  Loaded {} ({}x{} {}bpp)", name, width, height, texture.bpp);
    return true;
}
