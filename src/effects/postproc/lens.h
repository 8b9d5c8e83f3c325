#pragma once

#include "effects/postproc/postproc.h"

namespace Effects {

// Lens flare from a sun of given colour, position and size: ghosts along the line through the
// centre and a stretched anamorphic streak of its own intensity, stretch and brightness.
class Lens : public PostProc {
public:
    Lens();
    void Apply(int width, int height, double beat) override;
};

}  // namespace Effects
