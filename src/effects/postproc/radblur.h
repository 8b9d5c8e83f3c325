#pragma once

#include "effects/postproc/postproc.h"

namespace Effects {

// Zoom blur: samples pulled towards a centre, each further one weaker by the step.
class Radblur : public PostProc {
public:
    Radblur();
    void Apply(int width, int height, double beat) override;
};

}  // namespace Effects
