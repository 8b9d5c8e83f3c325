#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "scenes/scene_track_defaults.h"

class SceneNode;

// The parts of the QXSTrain stage that belong to no act: how nodes show, the stage's own tracks,
// the cubes around the light and where the ASCII picture sits in the window.
namespace qxstrain {

// Every act shows and hides its nodes by both switches at once.
void show_node(SceneNode& node, bool on);

// For the loading's rehearsal: a node of an act that is off, still in the one placement Init gave it,
// takes two instances of that placement, as the act's rows and fields are drawn in the show.
void rehearse_as_instances(SceneNode& node);

// The stage's tracks in registration order. The five light tracks are the manager's already, so
// these defaults never show.
std::span<const TrackDefault> stage_tracks();

// Six cubes around the light at p, rotated by degrees about one fixed axis, sized by scale in
// hundredths, d scaled units away from it: -x, +x, -y, +y, -z, +z of the rotated frame.
std::array<glm::mat4, 6> light_box_transforms(const glm::vec3& p, float degrees, float scale, float d);

// x, y, width, height: the largest rectangle of the aspect that fits the window, centred.
std::array<int32_t, 4> ascii_viewport(int32_t width, int32_t height, float aspect);

}  // namespace qxstrain
