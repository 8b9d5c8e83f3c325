/*
 * Works out the greeting wheels without OpenGL. Each character place of a name is a wheel carrying
 * one box per alphabet character, kSlot apart. wheel_place finds the current and the next
 * character, blends the wheel's turn between their slots with the progress, and chooses the
 * glowing character. letter_box_transform puts each box on its wheel, wheel_transform puts each
 * wheel at its place, and the cell functions give the atlas rectangle and text position of each
 * character.
 */
#include "scenes/scene_greetspinner/greet_spinner_layout.h"

#include <cctype>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <fmt/format.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/vec3.hpp>

namespace greetspinner {

namespace {

// The alphabet has 48 characters, so kSlot is a full turn divided by 48, which is 7.5 degrees.
constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
constexpr float kSlot = kTurn / static_cast<float>(kAlphabet.size());
// Below and above these the wheels are taken as resting on a name.
constexpr float kRestLow = 0.01f;
constexpr float kRestHigh = 0.99f;
// Where the centred text box starts left of its cell, and the baseline above the cell's bottom.
constexpr float kTextLeft = 0.43f;
constexpr float kTextBaseline = 0.017f;

}  // namespace

// Takes the floating-point root, then corrects it down and up; the 64-bit products cannot
// overflow. For n = 48, the root 6.93 becomes 6, since 36 <= 48 < 49.
int32_t integer_sqrt(int32_t n) {
    if (n < 1) return 0;
    int32_t r = static_cast<int32_t>(std::sqrt(static_cast<double>(n)));
    while (static_cast<int64_t>(r) * r > n) --r;
    while (static_cast<int64_t>(r + 1) * (r + 1) <= n) ++r;
    return r;
}

// For the 48-character alphabet, the root is 6 and 36 < 48, so there are 7 cells per row, which is
// 49 cells.
int32_t cells_per_row(int32_t alphabet_length) {
    const int32_t root = integer_sqrt(alphabet_length);
    return root * root < alphabet_length ? root + 1 : root;
}

// Example: k = 10 with 7 per row gives column 3 and row 1; min is (0.4286, 0.1429) and max is
// 0.1357 further on each axis.
CellRect cell_texture_rect(size_t k, int32_t cells_per_row) {
    const size_t cells = static_cast<size_t>(cells_per_row);
    const float cell = 1.0f / static_cast<float>(cells_per_row);
    const glm::vec2 min(static_cast<float>(k % cells) * cell, static_cast<float>(k / cells) * cell);
    return {min, min + glm::vec2(kCellInset * cell)};
}

// Example: k = 10 with 7 per row gives x = 3/7 - 0.43, about -0.0014, and y = 1/7 + 0.017, about
// 0.160.
glm::vec2 cell_text_position(size_t k, int32_t cells_per_row) {
    const size_t cells = static_cast<size_t>(cells_per_row);
    const float per_row = static_cast<float>(cells_per_row);
    return {static_cast<float>(k % cells) / per_row - kTextLeft, static_cast<float>(k / cells) / per_row + kTextBaseline};
}

// Example: "ABC" with longest 8 gets (8 - 3) / 2 = 2 leading spaces; a name at least as long as
// longest gets none.
std::string pad_greeting(std::string_view name, size_t longest) {
    const size_t lead = name.size() < longest ? (longest - name.size()) / 2 : 0;
    return std::string(lead, ' ') + std::string(name);
}

char character_at(std::string_view padded, size_t i) {
    if (i >= padded.size()) return ' ';
    // The cast to unsigned char keeps std::toupper defined for negative char values.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(padded[i])));
}

size_t alphabet_index(char c) {
    const size_t found = kAlphabet.find(c);
    if (found == std::string_view::npos) throw std::out_of_range(fmt::format("No letter box for '{}'", c));
    return found;
}

// Example with count 5: -1 stays -1 after fmod and becomes 4, while 7.9 truncates to 7 and wraps
// to 2.
size_t greeting_index(float group, size_t count) {
    if (!std::isfinite(group)) return 0;
    const double n = static_cast<double>(count);
    double wrapped = std::fmod(std::trunc(static_cast<double>(group)), n);
    if (wrapped < 0.0) wrapped += n;
    return static_cast<size_t>(wrapped);
}

// Example: ia = 10, ib = 12 and progress 0.5 give 11 slots, 82.5 degrees in radians, before the
// extra rotation is added.
float wheel_angle(size_t ia, size_t ib, float progress, float rotation_degrees) {
    return (1.0f - progress) * kSlot * static_cast<float>(ia) + progress * kSlot * static_cast<float>(ib) +
           rotation_degrees * std::numbers::pi_v<float> / 180.0f;
}

// Example: progress 0.005 gives a, 0.995 gives b, and 0.5 gives kAlphabet[24]. In between, the
// highlight runs through the whole alphabet, not only between a and b.
char highlighted_character(char a, char b, float progress) {
    if (progress < kRestLow || progress > kRestHigh) return progress >= 0.5f ? b : a;
    const float position = std::floor(static_cast<float>(kAlphabet.size()) * progress);
    return kAlphabet[static_cast<size_t>(position) % kAlphabet.size()];
}

// Lower-case names work because character_at upper-cases them; any other character outside the
// alphabet throws from alphabet_index.
WheelPlace wheel_place(std::string_view current, std::string_view next, size_t i, float progress,
                       float rotation_degrees) {
    const char a = character_at(current, i);
    const char b = character_at(next, i);
    return {wheel_angle(alphabet_index(a), alphabet_index(b), progress, rotation_degrees),
            highlighted_character(a, b, progress)};
}

glm::mat4 letter_box_transform(size_t k, float radius) {
    const glm::mat4 turned = glm::rotate(glm::mat4(1.0f), kSlot * static_cast<float>(k), glm::vec3(1.0f, 0.0f, 0.0f));
    return glm::translate(turned, glm::vec3(0.0f, 0.0f, radius));
}

// Turning by -angle undoes the box's own slot turn. With progress 0 and no extra rotation, box ia
// ends up straight out along +z at the radius.
glm::mat4 wheel_transform(size_t place, float spacing, float angle) {
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(spacing * static_cast<float>(place), 0.0f, 0.0f));
    return glm::rotate(moved, -angle, glm::vec3(1.0f, 0.0f, 0.0f));
}

}  // namespace greetspinner
