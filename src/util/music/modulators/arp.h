#pragma once

#include <cstddef>
#include <cstdint>

#include "util/music/modulators/modulator.h"

// Arpeggiator: a gate that lets one of the held keys of a track through at a time.
class Arp : public Modulator {
public:
    enum Pattern : int32_t { kUpDown = 0, kUp = 1, kDown = 2 };

    Arp(int32_t pattern, int32_t octaves, int32_t numerator, int32_t denominator, bool triplet);

    // 1 while the key is held, else 0.
    double GetValue(double bpm, double beat, double last_release, double last_press) const override;

    // Which of held_count held keys sounds at the beat: one step per period since the last change
    // of any key, up and down (for three keys 0, 1, 2, 1, 0, ...). held_count must be at least 1.
    size_t ChooseHeld(size_t held_count, double beat, double last_change) const;

    int32_t _pattern;
    // Taken from the description; plays no part in the key choice.
    int32_t _octaves;
};
