#pragma once

#include "effects/postproc/postproc.h"

namespace Effects {

// Ordered dither over a grid of blocks that coarsens as the factor rises.
class Dither : public PostProc {
public:
    Dither();
    void Apply(int width, int height, double beat) override;
};

// The side scale of a block grid: (1 - 0.85 x factor) cubed.
float dither_block_scale(float factor);

}  // namespace Effects
