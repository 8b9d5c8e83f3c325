/*
 * Reads the grid's seven track values for one frame through the given lookup, calling it once per
 * name, into the glow blobs' formation fields.
 */
#include "scenes/scene_cubeformers/cube_grid.h"

namespace cubeformers {

glowblobs::CubeFormationTracks read_grid_tracks(const std::function<float(const std::string&)>& track) {
    glowblobs::CubeFormationTracks tracks;
    tracks.dist = track("Dist");
    tracks.x_dist = track("xDist");
    tracks.y_dist = track("yDist");
    tracks.z_dist = track("zDist");
    tracks.glow_cubes = track("glowCubes");
    tracks.explode_casing = track("explodeCasing");
    tracks.explode_main = track("explodeMain");
    return tracks;
}

}  // namespace cubeformers
