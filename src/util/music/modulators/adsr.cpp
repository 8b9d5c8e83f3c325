/*
 * Computes an attack-decay-sustain-release level from the beat and the key's last press and
 * release, shaping each phase with SlopeCurve on a fixed curve base. The phase follows from the
 * time since the last press, so a new press restarts the attack from 0.
 */
#include "util/music/modulators/adsr.h"

#include <algorithm>

#include "util/log/log.h"
#include "util/music/modulators/slope.h"

ADSR::ADSR(float attack, int32_t attack_slope, float decay, int32_t decay_slope, float sustain, float release,
           int32_t release_slope)
    : Modulator(ModulatorType::ADSR),
      _attack(attack),
      _attack_slope(attack_slope),
      _decay(decay),
      _decay_slope(decay_slope),
      _sustain(sustain),
      _release(release),
      _release_slope(release_slope) {
    LogVerbose("   ..added ADSR envelope [{:.2f}] [{:.2f}] [{:.2f}] [{:.2f}]", _attack, _decay, _sustain, _release);
}

double ADSR::GetValue(double /*bpm*/, double beat, double last_release, double last_press) const {
    if (last_press < 0.0) return 0.0;
    const float a = _attack;
    const float d = _decay;
    const float s = _sustain;
    const float r = _release;
    const float elapsed = static_cast<float>(beat - last_press);

    // A zero attack never passes this test once elapsed is at least 0, so it is never divided by;
    // a zero decay is skipped the same way below.
    if (elapsed < a) {
        const float x = elapsed / a;
        return SlopeCurve(_attack_slope, _curve_base, x, x, (a - elapsed) / a);
    }
    if (elapsed < a + d) {
        // With decay 1, sustain 0.5 and a linear slope, half a beat into the decay y = 0.5 and the
        // level is 0.5 + 0.5 × 0.5 = 0.75.
        const float y = (elapsed - a) / d;
        return s + (1.0f - s) * SlopeCurve(_decay_slope, _curve_base, 1.0f - y, (d - (elapsed - a)) / d, y);
    }
    if (last_press > last_release) return s;

    if (!(r > 0.0f)) return 0.0;
    // A key let go during the attack or decay starts its release where the decay ends.
    const double release_start = std::max(last_release, last_press + a + d);
    const float f = static_cast<float>(beat - release_start);
    if (f >= r) return 0.0;
    const float z = f / r;
    return s * SlopeCurve(_release_slope, _curve_base, 1.0f - z, (r - f) / r, z);
}
