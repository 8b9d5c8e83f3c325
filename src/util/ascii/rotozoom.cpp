/*
 * Draws a repeating 256 x 256 colour-index tile over every cell, turned and scaled through two
 * sine tables, and advances turn and zoom on a step clock that all instances share. The
 * constructor loads the tile through the colour remap and fills the tables. Advance renders with
 * the current table indices, then counts the 20 ms steps that are due against the shared mark,
 * which ResetStepMark clears. Render starts each row at a rotated offset and adds one step vector
 * per column, so no cell needs a multiply.
 */
#include "util/ascii/rotozoom.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "util/ascii/asciiengine.h"
#include "util/ascii/colour_remap.h"
#include "util/ascii/tick_mark.h"
#include "util/data/data.h"

namespace {

constexpr uint32_t kStepMs = 20;
// A little below 2 pi / 255: entry 255 comes out equal to entry 0.
constexpr double kAngleStep = 0.024639729632;

// Empty until the first Advance, and again after ResetStepMark; one mark serves every instance.
std::optional<uint32_t> g_step_mark;

// The arithmetic is 32-bit and may wrap for arbitrary arguments; wrapping is done on purpose here
// instead of leaving signed overflow undefined.
int32_t Wrap32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

}  // namespace

RotoZoom::RotoZoom(AsciiEngine* engine, const std::string& tile_file) : _engine(engine) {
    loadTile(tile_file);
    for (int i = 0; i < 256; ++i) {
        const float s = std::sin(static_cast<float>(i * kAngleStep));
        _rotate_table[static_cast<size_t>(i)] = static_cast<int32_t>(static_cast<double>(s * 4096.0f) + 3276.8);
        _zoom_table[static_cast<size_t>(i)] = static_cast<int32_t>(s * 8192.0f);
    }
    _angle = 0;
    _zoom = 0;
}

void RotoZoom::loadTile(const std::string& file) {
    const std::vector<char> bytes = DataFile::GetFile(file, "rb", false);
    if (bytes.size() < _tile.size()) {
        throw std::runtime_error("RotoZoom::loadTile: File " + file + " is only " + std::to_string(bytes.size()) +
                                 " bytes, expected 256x256 image!");
    }
    for (size_t i = 0; i < _tile.size(); ++i) _tile[i] = remap_ascii_colour(static_cast<uint8_t>(bytes[i]));
}

void RotoZoom::Render(int32_t a, int32_t b, int32_t zoom) {
    // At _zoom 0 the zoom table gives sin(0) * 8192 = 0, so scale is 0 and every cell shows texel
    // (0, 0).
    const int32_t scale = Wrap32(static_cast<int64_t>(zoom) * 10);
    const int32_t step_a = Wrap32(static_cast<int64_t>(a) * scale) >> 12;
    const int32_t step_b = Wrap32(static_cast<int64_t>(b) * scale) >> 12;
    for (int row = 0; row < AsciiEngine::kRows; ++row) {
        int32_t u = Wrap32(-static_cast<int64_t>(row) * step_b);
        int32_t v = Wrap32(static_cast<int64_t>(row) * step_a);
        for (int column = 0; column < AsciiEngine::kColumns; ++column) {
            // Masking each coordinate to 8 bits after the shift is what repeats the tile in both
            // directions, whatever u and v have wrapped to.
            const size_t texel = static_cast<size_t>(((v >> 12) & 0xFF) * 256 + ((u >> 12) & 0xFF));
            write_colour_block(*_engine, column, row, _tile[texel]);
            u = Wrap32(static_cast<int64_t>(u) + step_a);
            v = Wrap32(static_cast<int64_t>(v) + step_b);
        }
    }
}

void RotoZoom::Advance() {
    // b reads the entry half the table (128 of 256) away from a.
    Render(_rotate_table[static_cast<size_t>(_angle)], _rotate_table[static_cast<size_t>((_angle + 128) & 0xFF)],
           _zoom_table[static_cast<size_t>(_zoom)]);
    // The first Advance only sets the mark, so it takes no step.
    if (!g_step_mark) g_step_mark = ascii_tick_now();
    const uint32_t now = ascii_tick_now();
    // A mark at or ahead of now means no 20 ms period has started since the last step.
    if (!tick_mark_at_or_before(*g_step_mark, now) || *g_step_mark == now) return;
    // Every started 20 ms counts; the mark may end up to 19 ms ahead of the clock.
    const uint32_t steps = (now - *g_step_mark - 1) / kStepMs + 1;
    *g_step_mark += kStepMs * steps;
    // Angle counts down and zoom counts up by the same steps, both wrapping at 256 so they stay
    // valid table indices.
    _angle = static_cast<int32_t>((static_cast<uint32_t>(_angle) - steps) & 0xFF);
    _zoom = static_cast<int32_t>((static_cast<uint32_t>(_zoom) + steps) & 0xFF);
}

void RotoZoom::ResetStepMark() { g_step_mark.reset(); }
