#pragma once

#include <glm/vec2.hpp>

#include "effects/postproc/postproc.h"

namespace Effects {

// Fades the picture towards white (positive value) or black (zero or negative) by the magnitude.
class Fade : public PostProc {
public:
    Fade();
    void Apply(int width, int height, double beat) override;
};

// (target level 1 or 0, amount).
glm::vec2 fade_color(float value);

}  // namespace Effects
