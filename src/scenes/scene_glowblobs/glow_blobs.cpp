/*
 * Supplies the fixed per-instance data for three glow blobs drawn as instances of one sphere: a
 * translation, a colour and an emission per blob. Index i means the same blob in every array, so
 * the three lists must stay in matching order. It also maps the blend-mode track value to a pair
 * of source and destination blend factors.
 */
#include "scenes/scene_glowblobs/glow_blobs.h"

#include <cmath>

#include <glm/ext/matrix_transform.hpp>

namespace glowblobs {

std::array<glm::mat4, 3> GlowBlobTransforms() {
    const glm::mat4 identity(1.0f);
    return {glm::translate(identity, glm::vec3(0.0f, 2.0f, 0.0f)), glm::translate(identity, glm::vec3(3.0f, 2.0f, 7.5f)),
            glm::translate(identity, glm::vec3(-7.5f, 2.0f, 3.0f))};
}

std::array<glm::vec4, 3> GlowBlobColors() {
    return {glm::vec4(0.2f, 0.6f, 1.0f, 0.2f), glm::vec4(0.2f, 1.0f, 0.2f, 0.2f), glm::vec4(0.6f, 1.0f, 0.2f, 0.2f)};
}

std::array<glm::vec3, 3> GlowBlobEmissions(const std::vector<float>& note_values) {
    const std::array<glm::vec4, 3> colors = GlowBlobColors();
    std::array<glm::vec3, 3> emissions;
    // The vec3 conversion drops the alpha, and at() checks the bounds; for example colour (0.2,
    // 0.6, 1.0) with a note value of 0.5 gives (0.1, 0.3, 0.5).
    for (size_t i = 0; i < emissions.size(); ++i) emissions[i] = glm::vec3(colors[i]) * note_values.at(i);
    return emissions;
}

BlendFactors GlowBlobBlendFactors(float blend_mode) {
    // Compared before truncating so that no track value can overflow the conversion.
    const float mode = std::trunc(blend_mode);
    // For example 0.7 and -0.7 both truncate to 0 and add by alpha, 1.9 blends by alpha, and 2.3,
    // -1.2 or a NaN fail both tests and add at full strength.
    if (mode == 0.0f) return {GL_SRC_ALPHA, GL_ONE};
    if (mode == 1.0f) return {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    return {GL_ONE, GL_ONE};
}

}  // namespace glowblobs
