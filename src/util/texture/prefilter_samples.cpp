#include "util/texture/prefilter_samples.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

float RadicalInverseVdC(uint32_t bits) {
    bits = (bits << 16u) | (bits >> 16u);
    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
    return static_cast<float>(static_cast<double>(bits) * 2.3283064365386963e-10);
}

// How many samples a level takes before those below the horizon are left out.
int prefilter_sample_count(float roughness) {
    // A narrow lobe is covered by a few lookups of a coarser source level; the count grows with the
    // lobe's width up to the full set at roughness 0.5.
    const int count = static_cast<int>(std::ceil(roughness * 2.0f * kMaxPrefilterSamples));
    return std::clamp(count, 1, kMaxPrefilterSamples);
}

}  // namespace

std::vector<glm::vec4> prefilter_samples(float roughness, int source_size) {
    constexpr float kPi = std::numbers::pi_v<float>;
    const int count = prefilter_sample_count(roughness);
    const float a = roughness * roughness;
    const float a2 = a * a;
    const float size = static_cast<float>(source_size);
    const float texel_solid_angle = 4.0f * kPi / (6.0f * size * size);
    std::vector<glm::vec4> samples;
    samples.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float phi = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(count);
        const float xi = RadicalInverseVdC(static_cast<uint32_t>(i));
        const float cos_theta = std::sqrt((1.0f - xi) / (1.0f + (a2 - 1.0f) * xi));
        const float sin_theta = std::sqrt(1.0f - cos_theta * cos_theta);
        // The light is the view (+Z) mirrored about the halfway vector.
        const float n_dot_l = 2.0f * cos_theta * cos_theta - 1.0f;
        if (n_dot_l <= 0.0f) continue;
        const float denominator = cos_theta * cos_theta * (a2 - 1.0f) + 1.0f;
        const float pdf = a2 / (kPi * denominator * denominator) * 0.25f + 0.0001f;
        // The source level whose texels cover about the sample's share of the lobe keeps few
        // samples from turning into bright speckles.
        const float sample_solid_angle = 1.0f / (static_cast<float>(count) * pdf + 0.0001f);
        const float lod = std::max(0.5f * std::log2(sample_solid_angle / texel_solid_angle), 0.0f);
        samples.emplace_back(2.0f * cos_theta * sin_theta * std::cos(phi), 2.0f * cos_theta * sin_theta * std::sin(phi),
                             n_dot_l, lod);
    }
    return samples;
}
