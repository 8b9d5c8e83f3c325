#pragma once

#include <array>
#include <cstdint>

class AsciiEngine;

// Raw images number their 16 colours with red in bit 0 and blue in bit 2; the palette has them the
// other way round. The remap swaps the two bits.
inline constexpr std::array<uint8_t, 16> kAsciiColourRemap = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// A file byte as a palette index: bytes past 15 keep their low four bits, so no file can index past
// the table.
uint8_t remap_ascii_colour(uint8_t file_byte);

// Character 219 (the full block) in the colour, on background 0, at (column, row) of the grid.
void write_colour_block(AsciiEngine& engine, int column, int row, uint8_t colour);
