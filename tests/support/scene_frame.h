#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "support/render_target.h"

class Scene;

// One frame of a scene drawn into a target the way the scene manager draws it: from the default GL
// state, reshaped to the target's size, and the default state back after it, without a GL error on
// the way. The target is bound again at the end, ready to be read.
void DrawSceneFrame(Scene& scene, const RenderTarget& target);

// The same frame in a target of its own cleared to transparent black; its pixels, bottom row first.
std::vector<glm::u8vec4> DrawSceneFrameOnBlack(Scene& scene, int width, int height);
