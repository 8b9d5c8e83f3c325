#pragma once

#include <array>
#include <functional>
#include <string>

#include "scenes/scene_lwglowshapes/glow_shape_rings.h"
#include "scenes/scene_track_defaults.h"

namespace glowshapes {

// The scene's own tracks with their defaults, in registration order.
const std::array<TrackDefault, 20>& glowshapes_tracks();

// The frame's settings, each read once through track (name to value).
GlowShapesSettings read_glowshapes_settings(const std::function<float(const std::string&)>& track);

}  // namespace glowshapes
