#pragma once

#include <array>
#include <cstdint>
#include <string>

class AsciiEngine;

// Fills all 80 x 50 cells with a rotated and zoomed 256 x 256 colour-index tile that repeats in
// both directions, in 12-bit fixed point. Angle and zoom step every 20 ms of the millisecond counter.
class RotoZoom {
public:
    // Loads the tile (raw colour indices, at least 65,536 bytes) and fills the tables.
    RotoZoom(AsciiEngine* engine, const std::string& tile_file);

    // Throws std::runtime_error for a file shorter than 256 x 256 bytes.
    void loadTile(const std::string& file);
    // Cell (c, r) shows the tile at u = c * A - r * B, v = c * B + r * A (>> 12), with
    // A = (a * zoom * 10) >> 12 and B = (b * zoom * 10) >> 12.
    void Render(int32_t a, int32_t b, int32_t zoom);
    // Renders the current angle and zoom, then takes the steps that are due.
    void Advance();

    // The next Advance of any roto-zoomer starts the step clock again (the mark is shared by all).
    static void ResetStepMark();

    const std::array<int32_t, 256>& RotateTable() const { return _rotate_table; }
    const std::array<int32_t, 256>& ZoomTable() const { return _zoom_table; }
    int32_t Angle() const { return _angle; }
    int32_t Zoom() const { return _zoom; }

private:
    AsciiEngine* _engine;
    int32_t _angle = 0;
    int32_t _zoom = 0;
    std::array<int32_t, 256> _rotate_table{};
    std::array<int32_t, 256> _zoom_table{};
    std::array<uint8_t, 256 * 256> _tile{};
};
