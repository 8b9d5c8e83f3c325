#pragma once

#include <cstddef>

// The character chart as a complete PNG file, made by tools/assets/make_ascii_chart.py when the
// engine is built: 640 x 120 RGBA, 8 x 12 cells, 80 to a row. Cell rows 0-3 hold the 256 code page
// 437 glyphs white on black (glyph n in cell (n % 80, n / 80)), rows 4-7 the same inverted (the
// space stays black), row 8 the 16 palette swatches; everything else is black.
extern const unsigned char ascii_chart_png[];
extern const size_t ascii_chart_png_size;
