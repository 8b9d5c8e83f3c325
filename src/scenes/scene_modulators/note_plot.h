#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec4.hpp>

#include "scenes/scene_modulators/note_history.h"

// The plot's geometry, in its own units: x from 0 (oldest slot) to 512, one unit of height per
// track, track 0 in the top band. Vertex lists are x, y pairs appended to out.

// The area under a key record's curve in the band whose bottom edge is base_y: a triangle strip
// from (511, base_y), then per slot from the newest (x 511) to the oldest (x 0) the curve point
// (x, base_y + 0.9 x value) and the point below it on the base line.
void plot_fill_strip(const NoteHistory& history, size_t track, size_t key, float base_y, std::vector<float>& out);
// The outline of that area: a line strip from (511, base_y) along the curve, newest to oldest, to (0, base_y).
void plot_line_strip(const NoteHistory& history, size_t track, size_t key, float base_y, std::vector<float>& out);
// Line pairs: the bottom edge of every band, then the current beat's vertical line across all of them.
void plot_grid_lines(size_t tracks, std::vector<float>& out);
// Key record key of count: green for the first, turning to blue for the last.
glm::vec4 plot_key_colour(size_t key, size_t count, float alpha);
// The height of a track's label: 0.01, plus 0.005 x its loudest record's value at the beat when
// that is positive. The source is not asked before beat 0.
float plot_label_height(const NoteHistory::ValueSource& values, uint32_t track, float beat);
