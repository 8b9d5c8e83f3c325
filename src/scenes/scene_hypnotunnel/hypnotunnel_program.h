#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "scenes/scene_hypnotunnel/hypnotunnel_tracks.h"

class ShaderProgram;

namespace hypnotunnel {

// The unit square onto the whole target, one for every tunnel, made on first use.
const glm::mat4& hypnotunnel_projection();

// Sends the frame's uniforms and the shared projection to the bound program; those it does not use
// are skipped.
void set_hypno_uniforms(ShaderProgram& program, const glm::vec2& resolution, const HypnoUniforms& u);

}  // namespace hypnotunnel
