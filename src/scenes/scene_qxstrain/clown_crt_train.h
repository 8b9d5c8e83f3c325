#pragma once

#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "scenes/scene_track_defaults.h"

// The acts of QXSTrain that place models: a grid of clowns, a hopping CRT monitor whose screen
// shows one of the scene's pictures, and a train body.
namespace qxstrain {

// Each act's tracks in registration order.
std::span<const TrackDefault> clown_tracks();
std::span<const TrackDefault> crt_tracks();
std::span<const TrackDefault> train_tracks();

struct ClownGrid {
    // x and z of the grid's centre; y where each clown's origin stands.
    glm::vec3 centre;
    float scale;
    // Counts are compared as floats: a fractional count adds one more column or row.
    float columns;
    float rows;
    float step;
    // Turn about the vertical axis.
    float radians;
};

// One matrix per clown, column by column, each column row by row.
std::vector<glm::mat4> clown_instances(const ClownGrid& grid);

// Stands the flat screen plane up across the x axis, leaning a little like the glass of a tube.
glm::mat4 crt_screen_transform();

struct CrtPose {
    glm::vec3 position;
    float scale;
    // Turns about x, y and z, applied in that order.
    glm::vec3 radians;
    // Each whole unit is one hop along half a sine wave.
    float hop_phase;
    float hop_height;
};

// The monitor's placement for its unscaled bounding box lo..hi: its base at the pose's height,
// lifted by the hop.
glm::mat4 crt_transform(const CrtPose& pose, const glm::vec3& lo, const glm::vec3& hi);

enum class CrtPicture { Off, Ascii, Text };

// What the screen shows for a value of its track.
CrtPicture crt_picture(float screen);

// A translation to position with the first three columns multiplied by scale.
glm::mat4 scaled_placement(const glm::vec3& position, float scale);

}  // namespace qxstrain
