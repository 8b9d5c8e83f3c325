#include "util/texture/rgba_image_decoder.h"

#include <climits>
#include <cstring>
#include <memory>

// The decoder's implementation lives in image_loader.cpp.
#include <stb/stb_image.h>

bool decode_image_rgba(std::span<const unsigned char> bytes, uint64_t max_pixels, RgbaImage* image,
                       std::string* reason) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
        *reason = "image data of " + std::to_string(bytes.size()) + " bytes";
        return false;
    }
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0) {
        *reason = stbi_failure_reason();
        return false;
    }
    if (width <= 0 || height <= 0 || static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > max_pixels) {
        *reason = "image of " + std::to_string(width) + "x" + std::to_string(height) + " pixels is too large";
        return false;
    }
    const bool wide = stbi_is_16_bit_from_memory(bytes.data(), length) != 0;
    const std::unique_ptr<void, void (*)(void*)> pixels(
        wide ? static_cast<void*>(stbi_load_16_from_memory(bytes.data(), length, &width, &height, &channels, 4))
             : static_cast<void*>(stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4)),
        stbi_image_free);
    if (!pixels) {
        *reason = stbi_failure_reason();
        return false;
    }
    image->bits = wide ? 16 : 8;
    image->width = width;
    image->height = height;
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4 * (wide ? 2 : 1);
    image->pixels.resize(size);
    std::memcpy(image->pixels.data(), pixels.get(), size);
    return true;
}
