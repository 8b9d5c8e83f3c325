#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Images encoded in memory for loader tests. Pixels are given top row first, as image files hold
// them, with the given number of channels.
std::string EncodePng(int width, int height, int channels, const std::vector<uint8_t>& pixels);
std::string EncodeBmp(int width, int height, int channels, const std::vector<uint8_t>& pixels);
// Baseline JPEG at the highest quality; lossy, so tests compare with a tolerance.
std::string EncodeJpg(int width, int height, int channels, const std::vector<uint8_t>& pixels);
// Radiance HDR from floats per channel.
std::string EncodeHdr(int width, int height, int channels, const std::vector<float>& pixels);

// Pixel (x, y) of an image of that width, top row first: its own colour, no two pixels alike.
std::vector<uint8_t> DistinctPixels(int width, int height, int channels);
