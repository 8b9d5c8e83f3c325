#pragma once

#include <memory>

#include "scenes/input_state.h"
#include "util/camera/camera.h"

class Music;

// Sets the camera from the common sync tracks, once per frame before Camera::Apply: eye, target,
// up and roll, field of view, the shake and the depth-of-field settings. The shake is drawn from
// the run-time generator reseeded with the music position, so a position always shows the same
// shake; the generator is reseeded even when there is no shake. An unregistered track throws
// std::runtime_error and leaves the camera as far as the call had got.
void update_camera(Camera& camera, Music& music);
void update_shared_camera(const std::shared_ptr<Camera>& camera, Music& music);

// The scenes' calling form; keys, mouse and speed are not read.
void update_camera(Camera& camera, const bool* keys, const InputState& mouse, float speed, Music& music);
void update_shared_camera(const std::shared_ptr<Camera>& camera, const bool* keys, const InputState& mouse, float speed,
                          Music& music);
