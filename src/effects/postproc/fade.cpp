/*
 * The single Value track is split by fade_color into a target level and an amount, sent as the
 * shader's color vector.
 */
#include "effects/postproc/fade.h"

#include <cmath>

#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

Fade::Fade() : PostProc("Fade", "fade", "fade") { AddParameter("Value", 0.0f); }

// For example, -0.3 gives (0, 0.3) and 0.3 gives (1, 0.3), while exactly 0 gives (0, 0).
glm::vec2 fade_color(float value) { return glm::vec2(value > 0.0f ? 1.0f : 0.0f, std::fabs(value)); }

void Fade::Apply(int /*width*/, int /*height*/, double /*beat*/) {
    BindWithProjection();
    const glm::vec2 color = fade_color(Value(0));
    _shader->SetVec2("color", color.x, color.y);
}

}  // namespace Effects
