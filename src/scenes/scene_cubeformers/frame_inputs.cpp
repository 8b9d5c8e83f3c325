#include "scenes/scene_cubeformers/frame_inputs.h"

#include <algorithm>
#include <cmath>

#include "util/exit/exit.h"

namespace cubeformers {

int32_t sub_scene_index(float sub_scene) {
    const double k = std::trunc(static_cast<double>(sub_scene) + 0.5);
    if (!(k >= 0.0 && k <= 2.0)) {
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

}  // namespace cubeformers
