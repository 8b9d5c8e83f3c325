#include "util/texture/rgba_image_decoder.h"

#include <climits>
#include <cstring>
#include <memory>

#include "util/texture/jpeg_table_check.h"
#include "util/texture/png_chunk_check.h"

// The decoder's implementation lives in image_loader.cpp.
#include <stb/stb_image.h>

namespace {

bool IsPng(std::span<const unsigned char> bytes) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

bool IsJpeg(std::span<const unsigned char> bytes) { return bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8; }

// The decoders trust the size a header claims: stb's PNG decoder allocates the whole picture before
// it inflates a byte, and its JPEG decoder fills what a short stream lacks with zeros, so a file of a
// few dozen bytes could cost hundreds of megabytes and seconds. No real file is this short: a PNG's
// rows take at least one bit per pixel and a filter byte each, which deflate packs at most 1032 to
// 1, and a JPEG spends at least one bit on every 8 x 8 block (a progressive first scan's shortest
// DC code).
bool LongEnoughFor(std::span<const unsigned char> bytes, int width, int height) {
    const uint64_t w = static_cast<uint64_t>(width);
    const uint64_t h = static_cast<uint64_t>(height);
    const uint64_t length = bytes.size();
    if (IsPng(bytes)) return length * 1032 >= h * (1 + (w + 7) / 8);
    return length * 8 >= (w + 7) / 8 * ((h + 7) / 8);
}

}  // namespace

bool decode_image_rgba(std::span<const unsigned char> bytes, uint64_t max_pixels, RgbaImage* image,
                       std::string* reason) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
        *reason = "image data of " + std::to_string(bytes.size()) + " bytes";
        return false;
    }
    if (!IsPng(bytes) && !IsJpeg(bytes)) {
        *reason = "not a PNG or JPEG image";
        return false;
    }
    if (std::string fault = IsJpeg(bytes) ? jpeg_huffman_table_fault(bytes) : png_chunk_fault(bytes); !fault.empty()) {
        *reason = fault;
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
    if (!LongEnoughFor(bytes, width, height)) {
        *reason = std::string(IsPng(bytes) ? "PNG" : "JPEG") + " of " + std::to_string(bytes.size()) +
                  " bytes is too short for " + std::to_string(width) + "x" + std::to_string(height) + " pixels";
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
