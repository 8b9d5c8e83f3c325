#pragma once

#include <cstdint>

#include "util/music/modulators/modulator.h"

// Envelope over the time since the last press: attack to 1, decay to the sustain level, hold it,
// and release to 0 after the key is let go. Attack and decay always run to their end.
class ADSR : public Modulator {
public:
    static constexpr float kCurveBase = 250.0f;

    // Times in beats, sustain as a level 0..1, slopes as Slope codes.
    ADSR(float attack, int32_t attack_slope, float decay, int32_t decay_slope, float sustain, float release,
         int32_t release_slope);

    double GetValue(double bpm, double beat, double last_release, double last_press) const override;

    float _attack;
    int32_t _attack_slope;
    float _decay;
    int32_t _decay_slope;
    float _sustain;
    float _release;
    int32_t _release_slope;
    float _curve_base = kCurveBase;
};
