#pragma once

#include "effects/postproc/postproc.h"

namespace Effects {

// Film look: colour and monochrome mix, three sepia tints, contrast, brightness, grain and scan
// lines, the grain moving with the beat.
class Film : public PostProc {
public:
    Film();
    void Apply(int width, int height, double beat) override;
};

}  // namespace Effects
