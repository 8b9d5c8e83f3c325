/*
 * Turns a note history into 2D vertex lists for the plot. x runs from newest to oldest, from 511
 * down to 0, because age i maps to 511 - i.
 */
#include "scenes/scene_modulators/note_plot.h"

#include <algorithm>

namespace {

constexpr float kRight = static_cast<float>(NoteHistory::kSlots - 1);
constexpr float kCurveHeight = 0.9f;

}  // namespace

void plot_fill_strip(const NoteHistory& history, size_t track, size_t key, float base_y, std::vector<float>& out) {
    // The fill strip has 1 + 2 x 512 = 1025 vertices; the leading base point closes the first
    // triangle.
    out.insert(out.end(), {kRight, base_y});
    for (int32_t i = 0; i < NoteHistory::kSlots; ++i) {
        const float x = kRight - static_cast<float>(i);
        out.insert(out.end(), {x, base_y + kCurveHeight * history.Value(track, key, i), x, base_y});
    }
}

void plot_line_strip(const NoteHistory& history, size_t track, size_t key, float base_y, std::vector<float>& out) {
    out.insert(out.end(), {kRight, base_y});
    for (int32_t i = 0; i < NoteHistory::kSlots; ++i) {
        out.insert(out.end(), {kRight - static_cast<float>(i), base_y + kCurveHeight * history.Value(track, key, i)});
    }
    // 514 vertices in all: the base start, 512 curve points and the base end at x 0.
    out.insert(out.end(), {0.0f, base_y});
}

void plot_grid_lines(size_t tracks, std::vector<float>& out) {
    const auto width = static_cast<float>(NoteHistory::kSlots);
    for (size_t t = 0; t < tracks; ++t) {
        const auto y = static_cast<float>(t);
        out.insert(out.end(), {0.0f, y, width, y});
    }
    // The vertical line sits at x 256, half the width of 512.
    out.insert(out.end(), {width * 0.5f, 0.0f, width * 0.5f, static_cast<float>(tracks)});
}

glm::vec4 plot_key_colour(size_t key, size_t count, float alpha) {
    // Example: key 3 of 4 gives share 0.75 and colour (0, 0.25, 0.75). share never reaches 1, so
    // the last key is never pure blue.
    const float share = static_cast<float>(key) / static_cast<float>(count);
    return {0.0f, 1.0f - share, share, alpha};
}

float plot_label_height(const NoteHistory::ValueSource& values, uint32_t track, float beat) {
    float loudest = 0.0f;
    if (beat >= 0.0f) {
        // loudest starts at 0, so negative values never lower the height.
        for (const float value : values(track, beat)) loudest = std::max(loudest, value);
    }
    return 0.005f * loudest + 0.01f;
}
