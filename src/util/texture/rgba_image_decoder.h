#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// An image widened to four components, top row first, at its file's bit depth (8, or 16 for
// 16-bit PNGs: two bytes per component in the machine's order).
struct RgbaImage {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    int bits = 8;
};

// Decodes a PNG or JPEG held in memory (the image formats of model files; the decoder's other
// formats are not offered to untrusted input). Images with more than max_pixels pixels are refused
// before they are decoded. Returns false with the reason when it cannot decode.
bool decode_image_rgba(std::span<const unsigned char> bytes, uint64_t max_pixels, RgbaImage* image,
                       std::string* reason);
