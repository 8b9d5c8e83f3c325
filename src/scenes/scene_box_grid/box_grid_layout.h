#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

// A flat grid of boxes whose size and colour run along the diagonal from a first setting at box
// (0, 0) to a second at the opposite corner.

inline constexpr size_t kBoxGridTrackCount = 18;

// The name after the scene's prefix and the value before the first key.
struct BoxGridTrack {
    const char* suffix;
    float default_value;
};

// In registration order; box_grid_settings takes the values in this order.
const std::array<BoxGridTrack, kBoxGridTrackCount>& box_grid_tracks();

struct BoxGridSettings {
    // The channels as the tracks give them: red, green, blue, alpha (no colour conversion).
    glm::vec4 colour1{0.0f};
    glm::vec4 colour2{0.0f};
    // Width (x), height (y), depth (z).
    glm::vec3 size1{0.0f};
    glm::vec3 size2{0.0f};
    // Gap between columns, gap between rows.
    glm::vec2 space{0.0f};
    int32_t columns = 0;
    int32_t rows = 0;
};

BoxGridSettings box_grid_settings(const std::array<float, kBoxGridTrackCount>& values);

// A count track rounded up; nothing (0) at or below zero.
int32_t box_grid_count(float value);

// Where box (row, column) stands between the first (0) and the second (1) setting, in single
// precision. A grid of one box has no diagonal: it shows the first setting.
float box_grid_t(int32_t row, int32_t column, int32_t columns, int32_t rows);

// Appends every box's 24 corners (as quads) and its colour once per corner, rows outer, columns
// inner. Each box is placed by its own size, so unequal boxes do not keep a fixed pitch.
void append_box_grid(const BoxGridSettings& settings, std::vector<float>& colours, std::vector<float>& positions);
