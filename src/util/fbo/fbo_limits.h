#pragma once

#include <cstdint>

// The sample count an FBO is built with: the request, but no more than the limit. Requests below 2
// mean single-sample and stay as they are.
int32_t clamp_sample_count(int32_t requested, int32_t limit);

// The most samples that a renderbuffer, a colour texture and a depth texture all allow: the
// smallest of GL_MAX_SAMPLES, GL_MAX_COLOR_TEXTURE_SAMPLES and GL_MAX_DEPTH_TEXTURE_SAMPLES.
int32_t max_fbo_samples();

struct FboSize {
    int32_t width;
    int32_t height;

    bool operator==(const FboSize&) const = default;
};

// The size a resize request becomes. With non-power-of-two textures it stays as asked; without,
// both sides take the largest power of two below the width (at least 1): 1000 and 1024 give 512.
FboSize fbo_resize_size(int32_t width, int32_t height, bool non_power_of_two);
