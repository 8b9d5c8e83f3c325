#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

// What the greeting wheels show where, without OpenGL: the alphabet and its atlas cells, the
// centred names, the turn of each wheel and the character that glows.
namespace greetspinner {

// One letter box per character, in this order; the last is a backslash.
inline constexpr std::string_view kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ- =+/^*!.:?\\";
// The glyphs are rasterised at the font's face size and stretched to their cell, so finer cells hold
// no more detail; at the show's sizes (up to 2160 lines, camera no nearer than 7 units) a box face
// covers fewer pixels than its 486 texels, so every draw still minifies it and no level is wasted.
inline constexpr int32_t kCellPixels = 512;
// The texture of a box face stops this fraction of a cell short on each axis, so that the
// neighbouring cell's glyph never bleeds in at the edge.
inline constexpr float kCellInset = 0.95f;

// The largest r with r * r <= n; 0 for n below 1.
int32_t integer_sqrt(int32_t n);
// Cells per atlas row: the square root of the length, one more when its square falls short.
int32_t cells_per_row(int32_t alphabet_length);

// The texture rectangle of the character at alphabet position k on every face of its box; the
// atlas's row 0 is its bottom row.
struct CellRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};
CellRect cell_texture_rect(size_t k, int32_t cells_per_row);
// Where Text::PrintAligned starts the full-width, centred box of that character in the atlas,
// as fractions of the atlas side, y upward.
glm::vec2 cell_text_position(size_t k, int32_t cells_per_row);

// The name centred on longest places: half the missing length (rounded down) in spaces before it.
std::string pad_greeting(std::string_view name, size_t longest);
// The character shown at place i of a padded name, upper-cased; a space beyond its end.
char character_at(std::string_view padded, size_t i);
// The position of c in the alphabet; a character outside it throws std::out_of_range.
size_t alphabet_index(char c);

// The list position "grspGroup" selects: truncated toward zero, then wrapped onto the list, so
// that a negative value counts back from the end (-1 is the last name). A value that is not
// finite selects the first name. count must be at least 1.
size_t greeting_index(float group, size_t count);

// The turn of a wheel, in radians, from the box of ia (progress 0) straight to that of ib
// (progress 1), plus the extra turn in degrees.
float wheel_angle(size_t ia, size_t ib, float progress, float rotation_degrees);
// The character whose box glows at a place that shows a (current name) and b (next name): the
// shown one near rest, else one highlight running through the alphabet with the progress.
char highlighted_character(char a, char b, float progress);

// One wheel at a place of the current and the next (padded) names.
struct WheelPlace {
    // The turn about x that brings the shown character's box to the front (+z), in radians.
    float angle = 0.0f;
    // The character whose box glows.
    char highlight = ' ';
};
WheelPlace wheel_place(std::string_view current, std::string_view next, size_t i, float progress,
                       float rotation_degrees);

// The letter box of alphabet position k on its wheel: out along z to the radius, then turned
// about the x axis to its slot.
glm::mat4 letter_box_transform(size_t k, float radius);
// The wheel at character place i: turned back by angle about x, then moved along x to its place.
glm::mat4 wheel_transform(size_t place, float spacing, float angle);

}  // namespace greetspinner
