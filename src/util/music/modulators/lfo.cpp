/*
 * Oscillates a value over the time since the key's last press. The period comes from a note length
 * and the wave is chosen at construction; an unknown wave ends the run.
 */
#include "util/music/modulators/lfo.h"

#include <cmath>

#include "util/exit/exit.h"
#include "util/log/log.h"

namespace {

// 2 pi and pi / 2 as single-precision numbers.
constexpr double kTwoPi = 6.2831854820251465;
constexpr double kHalfPi = 1.5707963705062866;

}  // namespace

LFO::LFO(int32_t wave, int32_t controller, int32_t numerator, int32_t denominator, bool triplet)
    : Modulator(ModulatorType::LFO), _wave(wave) {
    _controller = controller;
    _period = NoteLengthBeats(numerator, denominator, triplet);
    LogVerbose("  ..added new LFO: wave {}, cc {}, period {:.3f}", _wave, _controller, _period);
}

double LFO::GetValue(double /*bpm*/, double beat, double last_release, double last_press) const {
    // Equal press and release beats count as not held.
    if (!(last_press > last_release)) return 0.0;
    const double t = beat - last_press;
    switch (_wave) {
        case kSine:
            // Shifted by a quarter turn: t = 0 gives sin(-pi/2) = -1, a level of 0, and half a
            // period gives 1.
            return (std::sin(t * kTwoPi / _period - kHalfPi) + 1.0) * 0.5;
        case kSaw:
            return std::fmod(t, _period);
        default:
            ExitMsgFmt(__FILE__, __LINE__, "Unsupported wave type: {}", _wave);
    }
}
