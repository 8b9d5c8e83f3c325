/*
 * Maps raw image bytes to palette colours and writes one colour as a full-block cell; the
 * raw-image and roto-zoom drawers both draw through these.
 */
#include "util/ascii/colour_remap.h"

#include "util/ascii/asciiengine.h"

uint8_t remap_ascii_colour(uint8_t file_byte) { return kAsciiColourRemap[file_byte & 0x0F]; }

void write_colour_block(AsciiEngine& engine, int column, int row, uint8_t colour) {
    engine._cells[AsciiEngine::kCharacterPlane][row][column] = 219;
    engine._cells[AsciiEngine::kForegroundPlane][row][column] = colour;
    engine._cells[AsciiEngine::kBackgroundPlane][row][column] = 0;
}
