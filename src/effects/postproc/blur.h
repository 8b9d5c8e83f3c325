#pragma once

#include "effects/postproc/postproc.h"

namespace Effects {

// A soft blur: rings of taps whose radius grows with the scale, as many rings as iterations.
class Blur : public PostProc {
public:
    Blur();
    void Apply(int width, int height, double beat) override;
};

}  // namespace Effects
