#pragma once

#include "effects/postproc/postproc.h"

namespace Effects {

// Animated grain and flicker laid over the picture by alpha.
class Noise : public PostProc {
public:
    Noise();
    void Apply(int width, int height, double beat) override;
};

}  // namespace Effects
