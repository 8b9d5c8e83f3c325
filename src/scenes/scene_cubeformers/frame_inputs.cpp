/*
 * Checks the CubeFormers scene's per-frame inputs, and works out from value spans which sub-scene
 * and shadow combinations the show can reach.
 */
#include "scenes/scene_cubeformers/frame_inputs.h"

#include <algorithm>
#include <cmath>

#include "util/exit/exit.h"

namespace cubeformers {

int32_t sub_scene_index(float sub_scene) {
    // Example: 1.4 becomes 1, -0.6 becomes -0 (so 0), and 2.6 becomes 3, which is out of range.
    const double k = std::trunc(static_cast<double>(sub_scene) + 0.5);
    if (!(k >= 0.0 && k <= 2.0)) {
        // A NaN value is reported as it is. Other values are clamped before the integer cast,
        // which would be undefined outside the int64 range.
        if (std::isnan(k)) ExitMsgFmt(__FILE__, __LINE__, "Invalid subScene {}", k);
        // Held to a range an integer can name.
        ExitMsgFmt(__FILE__, __LINE__, "Invalid subScene {}", static_cast<int64_t>(std::clamp(k, -9e18, 9e18)));
    }
    return static_cast<int32_t>(k);
}

NotePair first_two_notes(const std::vector<float>& note_values) {
    if (note_values.size() < 2) ExitMsg(__FILE__, __LINE__, "Missing audio information for playing CubeFormers scene");
    return NotePair{note_values[0], note_values[1]};
}

SubSceneLooks shown_looks(const std::optional<std::vector<std::vector<ValueSpan>>>& stretches) {
    SubSceneLooks shown{};
    if (!stretches) {
        for (auto& lit : shown) lit = {true, true};
        return shown;
    }
    for (const std::vector<ValueSpan>& spans : *stretches) {
        // at throws if a stretch holds fewer than the two spans.
        const ValueSpan& sub_scene = spans.at(0);
        const ValueSpan& shadows = spans.at(1);
        // Rounded as sub_scene_index rounds; what falls outside 0..2 ends the run there.
        const double first = std::max(std::trunc(static_cast<double>(sub_scene.low) + 0.5), 0.0);
        const double last = std::min(std::trunc(static_cast<double>(sub_scene.high) + 0.5), 2.0);
        for (double k = first; k <= last; k += 1.0) {
            auto& lit = shown[static_cast<size_t>(k)];
            // NaN compares false: no shadows.
            if (!(shadows.low > 0.5f)) lit[0] = true;
            // A low at or below 0.5 means shadows are off somewhere in the stretch, and a high
            // above 0.5 means they are on somewhere; both can hold at once.
            if (shadows.high > 0.5f) lit[1] = true;
        }
    }
    return shown;
}

}  // namespace cubeformers
