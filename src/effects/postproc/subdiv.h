#pragma once

#include "effects/postproc/postproc.h"

namespace Effects {

// Repeats the picture in an N grid of tiles, shifted by an offset and turned about a centre.
class Subdiv : public PostProc {
public:
    Subdiv();
    void Apply(int width, int height, double beat) override;
};

}  // namespace Effects
