#pragma once

#include <functional>
#include <string>

#include "scenes/scene_glowblobs/cube_formation.h"

namespace cubeformers {

// The grid's track values of one frame, each read once through track (name to value). The grid
// itself is the glow blobs' cube formation: the same block, gaps, burst, spin and flashing.
glowblobs::CubeFormationTracks read_grid_tracks(const std::function<float(const std::string&)>& track);

}  // namespace cubeformers
