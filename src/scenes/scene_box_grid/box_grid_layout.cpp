/*
 * Turns the box grid's 18 sync-track values into settings, and the settings into vertex data.
 * box_grid_tracks fixes the track names and defaults, and box_grid_settings maps the values to
 * fields by position in that same order. append_box_grid then places every box by interpolating
 * its size and colour with the weight box_grid_t gives it along the diagonal. Per box, colours
 * grow by 96 floats (4 per corner) while positions grow by 72 (3 per corner).
 */
#include "scenes/scene_box_grid/box_grid_layout.h"

#include <cmath>

#include <glm/ext/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "util/easydraw/box.h"
#include "util/easydraw/transform_vec3.h"

namespace {

// Must match the corner count append_box_corners writes for one box, or colours and positions fall
// out of step.
constexpr size_t kCornersPerBox = 24;

}  // namespace

const std::array<BoxGridTrack, kBoxGridTrackCount>& box_grid_tracks() {
    // The H, S and L names are kept for the track files; the values are red, green and blue.
    static constexpr std::array<BoxGridTrack, kBoxGridTrackCount> tracks{{
        {"Col1H", 0.2f},
        {"Col1S", 0.2f},
        {"Col1L", 0.5f},
        {"Col1A", 0.5f},
        {"Col2H", 0.8f},
        {"Col2S", 0.5f},
        {"Col2L", 0.5f},
        {"Col2A", 0.5f},
        {"Width1", 1.0f},
        {"Height1", 1.0f},
        {"Depth1", 10.0f},
        {"Width2", 5.0f},
        {"Height2", 5.0f},
        {"Depth2", 50.0f},
        {"WidthSpace", 5.0f},
        {"HeightSpace", 5.0f},
        {"WidthCount", 2.0f},
        {"HeightCount", 2.0f},
    }};
    return tracks;
}

BoxGridSettings box_grid_settings(const std::array<float, kBoxGridTrackCount>& v) {
    BoxGridSettings settings;
    settings.colour1 = {v[0], v[1], v[2], v[3]};
    settings.colour2 = {v[4], v[5], v[6], v[7]};
    settings.size1 = {v[8], v[9], v[10]};
    settings.size2 = {v[11], v[12], v[13]};
    settings.space = {v[14], v[15]};
    settings.columns = box_grid_count(v[16]);
    settings.rows = box_grid_count(v[17]);
    return settings;
}

int32_t box_grid_count(float value) {
    // Example: 2.3 becomes 3, 0.2 becomes 1, and -0.5 becomes -0, which the test below sends to 0.
    const float rounded = std::ceil(value);
    // NaN lands here too.
    if (!(rounded > 0.0f)) return 0;
    // The largest float below 2^31 keeps the conversion defined.
    constexpr float kLimit = 2147483520.0f;
    return rounded >= kLimit ? static_cast<int32_t>(kLimit) : static_cast<int32_t>(rounded);
}

float box_grid_t(int32_t row, int32_t column, int32_t columns, int32_t rows) {
    // Summed in 64 bits so that two counts near the int32 limit cannot overflow. Example: 3
    // columns and 2 rows give 3 steps, so box (0, 1) gets 1/3 and box (1, 2) gets 1.
    const int64_t steps = static_cast<int64_t>(columns) + rows - 2;
    if (steps <= 0) return 0.0f;
    return static_cast<float>(static_cast<int64_t>(row) + column) / static_cast<float>(steps);
}

void append_box_grid(const BoxGridSettings& s, std::vector<float>& colours, std::vector<float>& positions) {
    // With zero rows the loops do nothing anyway; this return covers zero columns.
    if (s.columns <= 0) return;
    for (int32_t i = 0; i < s.rows; ++i) {
        for (int32_t j = 0; j < s.columns; ++j) {
            const float t = box_grid_t(i, j, s.columns, s.rows);
            const float u = 1.0f - t;
            const glm::vec3 size = u * s.size1 + t * s.size2;
            const glm::vec4 colour = u * s.colour1 + t * s.colour2;
            // Example: a box 2 wide with a gap of 5, in column 3, is centred at x = 21. Its
            // neighbours may differ in size, so the pitch can change from column to column.
            const glm::vec3 centre((size.x + s.space.x) * static_cast<float>(j),
                                   (size.y + s.space.y) * static_cast<float>(i), 0.0f);
            const glm::mat4 translation = glm::translate(glm::mat4(1.0f), centre);

            // Only the corners appended for this box are moved, three floats at a time.
            const size_t first = positions.size();
            append_box_corners(positions, size);
            for (size_t index = first; index < positions.size(); index += 3) transform_vec3(translation, positions, index);
            for (size_t corner = 0; corner < kCornersPerBox; ++corner) {
                colours.insert(colours.end(), {colour.r, colour.g, colour.b, colour.a});
            }
        }
    }
}
