#pragma once

#include <memory>
#include <vector>

#include "effects/postproc/postproc.h"

namespace Effects {

// The eleven passes every production has, in the order that breaks ties between equal switch
// values: Dither, Fade, Blur, Radblur, Film, Kaleidoscope, K2, Lens, Subdiv, Noise, VHS.
std::vector<std::unique_ptr<PostProc>> make_postproc_passes();

}  // namespace Effects
