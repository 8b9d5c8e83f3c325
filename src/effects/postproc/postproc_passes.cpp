/*
 * Builds one of each post-processing pass; each constructor loads its shader program, so a GL
 * context must exist when this is called. The push order is the tie-breaking order, so reordering
 * these lines changes which pass wins between equal switch values.
 */
#include "effects/postproc/postproc_passes.h"

#include "effects/postproc/blur.h"
#include "effects/postproc/dither.h"
#include "effects/postproc/fade.h"
#include "effects/postproc/film.h"
#include "effects/postproc/kaleidoscope.h"
#include "effects/postproc/lens.h"
#include "effects/postproc/noise.h"
#include "effects/postproc/radblur.h"
#include "effects/postproc/subdiv.h"
#include "effects/postproc/vhs.h"

namespace Effects {

std::vector<std::unique_ptr<PostProc>> make_postproc_passes() {
    std::vector<std::unique_ptr<PostProc>> passes;
    passes.push_back(std::make_unique<Dither>());
    passes.push_back(std::make_unique<Fade>());
    passes.push_back(std::make_unique<Blur>());
    passes.push_back(std::make_unique<Radblur>());
    passes.push_back(std::make_unique<Film>());
    passes.push_back(std::make_unique<Kaleidoscope>());
    // K2 is the second kaleidoscope and is controlled by its own tracks.
    passes.push_back(std::make_unique<K2>());
    passes.push_back(std::make_unique<Lens>());
    passes.push_back(std::make_unique<Subdiv>());
    passes.push_back(std::make_unique<Noise>());
    passes.push_back(std::make_unique<VHS>());
    return passes;
}

}  // namespace Effects
