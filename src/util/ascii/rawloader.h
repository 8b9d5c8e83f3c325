#pragma once

#include <cstdint>
#include <string>
#include <vector>

class AsciiEngine;

// A raw colour-index image (one byte a pixel, row-major, top row first, no header) of any size,
// shown through the 80 x 50 cells as coloured blocks. Pixels of colour 0 are transparent.
class RawLoader {
public:
    // Reads the asset at once; a file shorter than width x height bytes ends the run.
    RawLoader(AsciiEngine* engine, const std::string& file, int32_t width, int32_t height);

    // Image pixel (x, y) goes to cell (0, 0); what falls outside the image leaves its cell alone.
    void Draw(int32_t x, int32_t y);

private:
    AsciiEngine* _engine;
    int32_t _width;
    int32_t _height;
    // Palette indices, already remapped.
    std::vector<uint8_t> _pixels;
};
