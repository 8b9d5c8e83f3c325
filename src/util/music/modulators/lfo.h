#pragma once

#include <cstdint>

#include "util/music/modulators/modulator.h"

// Low-frequency oscillator over the time since the key became held.
class LFO : public Modulator {
public:
    enum Wave : int32_t { kSine = 0, kSaw = 1 };

    // The period is a note length: numerator / denominator of a whole note, optionally a triplet.
    LFO(int32_t wave, int32_t controller, int32_t numerator, int32_t denominator, bool triplet);

    // Sine runs 0 -> 1 -> 0 over a period; saw is the time into the period in beats (not 0..1).
    // 0 while the key is not held.
    double GetValue(double bpm, double beat, double last_release, double last_press) const override;

    int32_t _wave;
};
