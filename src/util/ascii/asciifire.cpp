#include "util/ascii/asciifire.h"

#include <algorithm>
#include <optional>

#include "system/os_linux/crt_random.h"
#include "util/ascii/asciiengine.h"
#include "util/ascii/tick_mark.h"

namespace {

constexpr uint32_t kStepMs = 16;
constexpr uint32_t kSparkSeedFactor = 247238;
// The diffusion divides by _decay_value + n. An owner may set a decay that makes that zero or
// negative; the divisor stays at least this, which keeps every quotient (at most 2040 * 256) an
// integer the heat byte can be cut from.
constexpr double kMinDivisor = 1.0 / 256.0;

std::optional<uint32_t> g_step_mark;

// A column of the fuel row from the generator's full range, 0 to 239 inclusive.
size_t SparkColumn() { return static_cast<size_t>(os::rand() * (AsciiFire::kWidth - 1) / os::kRandMax); }

}  // namespace

AsciiFire::AsciiFire(AsciiEngine* engine) : _engine(engine) { os::srand(ascii_tick_now()); }

void AsciiFire::ResetStepMark() { g_step_mark.reset(); }

void AsciiFire::Update() {
    if (!g_step_mark) g_step_mark = ascii_tick_now();
    const uint32_t now = ascii_tick_now();
    int steps = 0;
    while (tick_mark_at_or_before(*g_step_mark, now)) {
        if (++steps > kMaxStepsPerUpdate) {
            *g_step_mark = now;
            break;
        }
        *g_step_mark += kStepMs;
        Step();
    }
    WriteCells();
}

void AsciiFire::Step() {
    if ((_decay_speed > 0 && _decay_value > _decay_target) || (_decay_speed <= 0 && _decay_value < _decay_target))
        _decay_value -= _decay_speed;

    // In place, top to bottom and left to right: the row above (y - 1) already holds this pass's
    // values left of x when (x, y) is summed. Heat rises one row a step; row 99 is fuel only.
    for (int y = 1; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            int sum = 0;
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || nx >= kWidth || ny >= kHeight) continue;
                    sum += _heat[static_cast<size_t>(ny)][static_cast<size_t>(nx)];
                    ++count;
                }
            }
            const double divisor = std::max(_decay_value + count, kMinDivisor);
            _heat[static_cast<size_t>(y - 1)][static_cast<size_t>(x)] =
                static_cast<uint8_t>(static_cast<int32_t>(sum / divisor) & 0xFF);
        }
    }

    os::srand(ascii_tick_now() * kSparkSeedFactor);
    auto& fuel = _heat[kHeight - 1];
    for (int i = 0; i < _sparks; ++i) {
        for (int j = 0; j < 3; ++j) fuel[SparkColumn()] = 0;
        fuel[SparkColumn()] = 255;
    }
}

void AsciiFire::WriteCells() {
    auto& cells = _engine->_cells;
    for (size_t row = 0; row < AsciiEngine::kRows; ++row) {
        for (size_t column = 0; column < AsciiEngine::kColumns; ++column) {
            int sum = 0;
            for (size_t j = 0; j < 2; ++j) {
                for (size_t i = 0; i < 3; ++i) sum += _heat[2 * row + j][3 * column + i];
            }
            _average_heat[row][column] = static_cast<uint8_t>(sum / 6);
            // The sum over three, kept in 8 bits: sums of 768 and more wrap round to cool levels.
            const int level = (sum / 3) % 256;
            const int ramp_index = (level / 10) % 25;
            if (ramp_index == 0) continue;
            const uint8_t colour = _ramp[static_cast<size_t>(ramp_index)];
            cells[AsciiEngine::kCharacterPlane][row][column] = static_cast<uint8_t>((level / 4 + 136) % 256);
            cells[AsciiEngine::kForegroundPlane][row][column] = colour % 16;
            cells[AsciiEngine::kBackgroundPlane][row][column] = colour / 16;
        }
    }
}
