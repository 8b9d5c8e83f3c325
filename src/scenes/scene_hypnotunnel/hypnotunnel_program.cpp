/*
 * Holds the one projection used for the tunnel quad and sends a frame's HypnoUniforms to the
 * tunnel's program by uniform name.
 */
#include "scenes/scene_hypnotunnel/hypnotunnel_program.h"

#include "util/shaderprogram/builtin_shaders.h"
#include "util/shaderprogram/shaderprogram.h"

namespace hypnotunnel {

const glm::mat4& hypnotunnel_projection() {
    // A function-local static, built on the first call and returned by reference to every later
    // caller.
    static const glm::mat4 projection = unit_square_projection();
    return projection;
}

// The program must already be bound; resolution is the target size in pixels, and the projection
// sent is the single static matrix.
void set_hypno_uniforms(ShaderProgram& program, const glm::vec2& resolution, const HypnoUniforms& u) {
    program.SetVec2("iResolution", resolution.x, resolution.y);
    program.SetFloat("iTime", u.time);
    program.SetFloat("iNumRings", u.num_rings);
    program.SetVec4("iSpirality", u.spirality);
    program.SetFloat("iRingStrength", u.ring_strength);
    program.SetFloat("iGlowStrength", u.glow_strength);
    program.SetVec3("iShapes", u.shapes);
    program.SetVec3("iColStart", u.col_start);
    program.SetVec3("iColEnd", u.col_end);
    program.SetFloat("iColMix", u.col_mix);
    program.SetFloat("iRingRadius", u.ring_radius);
    program.SetFloat("iRingDistance", u.ring_distance);
    program.SetVec2("iOffset", u.offset.x, u.offset.y);
    program.SetVec2("iScale", u.scale.x, u.scale.y);
    program.SetVec2("iRotate", u.rotate.x, u.rotate.y);
    program.SetMat4("ProjectionMatrix", hypnotunnel_projection());
}

}  // namespace hypnotunnel
