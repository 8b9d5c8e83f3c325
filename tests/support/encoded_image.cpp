/*
 * Encodes pixel arrays into PNG, BMP, JPEG and HDR bytes in memory through stb_image_write, and
 * builds test pixels that differ from one another. Every encoder first checks the size and resets
 * the writer's process-wide flip, then collects the writer's output into a string through a
 * callback.
 */
#include "support/encoded_image.h"

#include <stdexcept>

#include <stb/stb_image_write.h>

namespace {

// The writer's callback: context is the output string, and each chunk it emits is appended in
// order.
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// The writer's flip switch is process-wide and SaveArtifactPng turns it on: files here go top first.
void PrepareWrite(int width, int height, int channels, size_t size) {
    stbi_flip_vertically_on_write(0);
    // Example: a 2×3 image with 4 channels needs exactly 24 values; any other count throws before
    // anything is encoded.
    if (size != static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels)) {
        throw std::invalid_argument("pixel count does not match the image size");
    }
}

}  // namespace

std::string EncodePng(int width, int height, int channels, const std::vector<uint8_t>& pixels) {
    PrepareWrite(width, height, channels, pixels.size());
    std::string out;
    // The row stride is width × channels, so rows are tightly packed; the writer returns 0 on
    // failure.
    if (stbi_write_png_to_func(Append, &out, width, height, channels, pixels.data(), width * channels) == 0) {
        throw std::runtime_error("PNG encoding failed");
    }
    return out;
}

std::string EncodeBmp(int width, int height, int channels, const std::vector<uint8_t>& pixels) {
    PrepareWrite(width, height, channels, pixels.size());
    std::string out;
    if (stbi_write_bmp_to_func(Append, &out, width, height, channels, pixels.data()) == 0) {
        throw std::runtime_error("BMP encoding failed");
    }
    return out;
}

std::string EncodeJpg(int width, int height, int channels, const std::vector<uint8_t>& pixels) {
    PrepareWrite(width, height, channels, pixels.size());
    std::string out;
    // Quality 100 is the writer's highest setting.
    if (stbi_write_jpg_to_func(Append, &out, width, height, channels, pixels.data(), 100) == 0) {
        throw std::runtime_error("JPEG encoding failed");
    }
    return out;
}

std::string EncodeHdr(int width, int height, int channels, const std::vector<float>& pixels) {
    PrepareWrite(width, height, channels, pixels.size());
    std::string out;
    // The floats are passed as given; HDR takes no row stride.
    if (stbi_write_hdr_to_func(Append, &out, width, height, channels, pixels.data()) == 0) {
        throw std::runtime_error("HDR encoding failed");
    }
    return out;
}

std::vector<uint8_t> DistinctPixels(int width, int height, int channels) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Channels must be between 1 and 4, since only the first channels entries of this
            // array are copied. Example for pixel (1, 2): 36, 68, 231 and, with 4 channels, 202.
            // The values are cast to 8 bits and wrap.
            const uint8_t values[4] = {static_cast<uint8_t>(16 + 20 * x), static_cast<uint8_t>(8 + 30 * y),
                                       static_cast<uint8_t>(255 - 10 * x - 7 * y), static_cast<uint8_t>(200 + y)};
            pixels.insert(pixels.end(), values, values + channels);
        }
    }
    return pixels;
}
