#pragma once

#include "effects/postproc/postproc.h"

namespace Effects {

// Worn tape: line jitter, colour bleed, tape noise and, when switched on, a rolling tracking band.
class VHS : public PostProc {
public:
    VHS();
    void Apply(int width, int height, double beat) override;
};

}  // namespace Effects
