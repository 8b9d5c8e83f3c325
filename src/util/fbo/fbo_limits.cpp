/*
 * Pure helpers and GL queries that fix an FBO's sample count and the size it takes on resize.
 */
#include "util/fbo/fbo_limits.h"

#include <algorithm>

#include <GL/glew.h>

int32_t clamp_sample_count(int32_t requested, int32_t limit) {
    if (requested < 2) return requested;
    // 16 with a limit of 8 gives 8; a limit of 1 turns 4 into 1, which FBO treats as
    // single-sample.
    return std::min(requested, limit);
}

int32_t max_fbo_samples() {
    GLint samples = 0;
    GLint color_texture_samples = 0;
    GLint depth_texture_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    glGetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &color_texture_samples);
    glGetIntegerv(GL_MAX_DEPTH_TEXTURE_SAMPLES, &depth_texture_samples);
    return std::min({samples, color_texture_samples, depth_texture_samples});
}

FboSize fbo_resize_size(int32_t width, int32_t height, bool non_power_of_two) {
    if (non_power_of_two) return {width, height};
    // Doubled in 64 bits: a width near the int limit must not wrap the size around.
    int64_t side = 2;
    while (side < width) side *= 2;
    // The height is never read; a width of 3 stops the loop at 4 and halves to 2.
    side /= 2;
    const auto s = static_cast<int32_t>(side);
    return {s, s};
}
