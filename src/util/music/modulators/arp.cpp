#include "util/music/modulators/arp.h"

#include <cmath>

#include "util/exit/exit.h"
#include "util/log/log.h"

namespace {

// floor(beats / period) as an unsigned 32-bit count: a period of 0, a negative or NaN quotient
// give 0, and a count beyond 32 bits wraps instead of reaching an undefined conversion.
uint32_t WholePeriods(double beats, double period) {
    if (period == 0.0) return 0;
    const double periods = std::floor(beats / period);
    if (!(periods >= 0.0) || std::isinf(periods)) return 0;
    return static_cast<uint32_t>(std::fmod(periods, 4294967296.0));
}

}  // namespace

Arp::Arp(int32_t pattern, int32_t octaves, int32_t numerator, int32_t denominator, bool triplet)
    : Modulator(ModulatorType::Arp), _pattern(pattern), _octaves(octaves) {
    _period = NoteLengthBeats(numerator, denominator, triplet);
    LogVerbose("  ..added new Arp: pattern {}, octaves {}, period {:.3f}", _pattern, _octaves, _period);
}

double Arp::GetValue(double /*bpm*/, double /*beat*/, double last_release, double last_press) const {
    return last_release < last_press ? 1.0 : 0.0;
}

size_t Arp::ChooseHeld(size_t held_count, double beat, double last_change) const {
    if (held_count <= 1) return 0;
    if (_pattern != kUpDown) ExitMsgFmt(__FILE__, __LINE__, "Unhandled arp pattern {}!", _pattern);
    const uint64_t cycle = 2 * static_cast<uint64_t>(held_count) - 2;
    const uint64_t step = WholePeriods(beat - last_change, _period) % cycle;
    return static_cast<size_t>(step < held_count ? step : cycle - step);
}
