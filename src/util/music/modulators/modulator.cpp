/*
 * Holds the controller-template step that every modulator shares, and the conversion of note
 * lengths to beats.
 */
#include "util/music/modulators/modulator.h"

#include <algorithm>

#include "util/exit/exit.h"
#include "util/music/note_data.h"

void Modulator::ApplyControllerTemplate(const ControllerList& controller, double beat) {
    const size_t events = std::min(controller._beats.size(), controller._values.size());
    size_t scanned = 0;
    while (scanned < events && controller._beats[scanned] <= beat) ++scanned;
    if (scanned == 0) return;
    const uint8_t value = controller._values[scanned - 1];
    if (value > 127) ExitMsgFmt(__FILE__, __LINE__, "Value out of bounds: {}", static_cast<unsigned>(value));

    const size_t ranges = std::min({_range_min.size(), _range_max.size(), _range_period.size()});
    for (size_t i = 0; i < ranges; ++i) {
        // Ranges are tried in order and the first whose max reaches the value wins.
        if (_range_max[i] < value) continue;
        if (value < _range_min[i]) ExitMsg(__FILE__, __LINE__, "How did this happen?");
        // Both ends of a range belong to it.
        _period = _range_period[i];
        return;
    }
    ExitMsgFmt(__FILE__, __LINE__, "No template range holds controller value {}", static_cast<unsigned>(value));
}

double NoteLengthBeats(int32_t numerator, int32_t denominator, bool triplet) {
    if (denominator == 0) return 0.0;
    const float quarter_notes = 4.0f * static_cast<float>(numerator);
    // For 3/8: 12 / 8 = 1.5 beats, or 1.0 as a triplet.
    const double beats = static_cast<double>(quarter_notes) / denominator;
    return triplet ? beats * 0.6666666666666666 : beats;
}
